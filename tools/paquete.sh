#!/usr/bin/env bash
# Builds the Debian package librecos_<version>_amd64.deb from a Release build without debug
# information in build-paquete/ (kept, so that the next package only builds what changed).
#
#   tools/paquete.sh [--version V] [--salida CARPETA]
#
# The version is the project's (CMakeLists.txt); --version names another, higher one only to try an
# upgrade. The package is written to CARPETA (default build-paquete/) and its path printed last.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
version=""
salida="$raiz/build-paquete"
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=${2:?falta la versión}; shift 2 ;;
    --salida) salida=${2:?falta la carpeta}; shift 2 ;;
    *) echo "Uso: $0 [--version V] [--salida CARPETA]" >&2; exit 2 ;;
  esac
done
dir="$raiz/build-paquete"

# Debian's hardening: fortified functions, stack protector, read-only relocations bound at start.
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DLIBRECOS_VERSION="$version" \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
ninja -C "$dir" librecos librecos-admin
version=$(sed -n 's/^inline constexpr char kVersion\[\] = "\(.*\)";$/\1/p' "$dir/generado/Version.h")

trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
raiz_paquete="$trabajo/librecos"
DESTDIR="$raiz_paquete" cmake --install "$dir" --strip >/dev/null
doc="$raiz_paquete/usr/share/doc/librecos"
gzip -9n "$raiz_paquete"/usr/share/man/es/man1/*.1 "$doc/changelog"

# The dependencies are those of the binaries, plus what they load at run time: the SQLite driver
# of Qt, and adduser for the group the package makes.
mkdir -p "$trabajo/debian"
printf 'Source: librecos\n\nPackage: librecos\nArchitecture: amd64\n' > "$trabajo/debian/control"
bibliotecas=$(cd "$trabajo" && dpkg-shlibdeps -O -e"$raiz_paquete/usr/bin/librecos" \
  -e"$raiz_paquete/usr/bin/librecos-admin" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
rm -r "$trabajo/debian"
[ -n "$bibliotecas" ] || { echo "dpkg-shlibdeps no halló las bibliotecas de los programas" >&2; exit 1; }

mkdir -p "$raiz_paquete/DEBIAN"
# What debsums and dpkg --verify check the installed files against.
(cd "$raiz_paquete" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$raiz_paquete/DEBIAN/md5sums"
install -m 0755 "$raiz/paquete/postinst" "$raiz/paquete/postrm" "$raiz_paquete/DEBIAN/"
tamanio=$(du -sk --exclude=DEBIAN "$raiz_paquete" | cut -f1)
cat > "$raiz_paquete/DEBIAN/control" <<CONTROL
Package: librecos
Version: $version
Architecture: amd64
Maintainer: Equipo de Librecos <librecos@example.org>
Installed-Size: $tamanio
Depends: $bibliotecas, libqt6sql6-sqlite, adduser
Recommends: libqt6sql6-psql, postgresql-client
Suggests: libqt6sql6-odbc, tdsodbc
Section: misc
Priority: optional
Description: boletería de una empresa de ómnibus
 Librecos lleva el stock de boletos de las boleterías, cargado en rangos
 cortados en librecos de 50; entrega los librecos a las tripulaciones de los
 servicios del día, los rinde a su regreso y controla con listados, consultas
 de boletos, ventas, planillas para imprimir y una alarma de librecos sin
 rendir.
 .
 Los datos quedan en una base local compartida por los miembros del grupo
 librecos, o en un servidor PostgreSQL o SQL Server.
CONTROL
mkdir -p "$salida"
deb="$salida/librecos_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$raiz_paquete" "$deb" >/dev/null
echo "$deb"
