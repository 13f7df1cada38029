#!/usr/bin/env bash
# Builds the Debian package librecos_<version>_amd64.deb from a Release build without debug
# information in build-paquete/ (kept, so that the next package only builds what changed).
#
#   tools/paquete.sh [--version V] [--salida CARPETA] [--compilacion CARPETA]
#
# The version is the project's (CMakeLists.txt); --version names another, higher one only to try an
# upgrade. The package is written to CARPETA (default build-paquete/) and its path printed last.
# --compilacion packages the programs of an existing Release build (tools/compilar.sh's build/, made
# with the same hardening flags) instead, compiling only what the version changes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
version=""
salida="$raiz/build-paquete"
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=${2:?falta la versión}; shift 2 ;;
    --salida) salida=${2:?falta la carpeta}; shift 2 ;;
    --compilacion) compilacion=${2:?falta la carpeta}; shift 2 ;;
    *) echo "Uso: $0 [--version V] [--salida CARPETA] [--compilacion CARPETA]" >&2; exit 2 ;;
  esac
done

# Debian's hardening flags come from CMakeLists.txt, in every build but the sanitizers'.
if [ -n "${compilacion:-}" ]; then
  dir=$compilacion
  [ "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$dir/CMakeCache.txt" 2>/dev/null)" = Release ] \
    || { echo "$dir no es una compilación Release de tools/compilar.sh" >&2; exit 1; }
  cmake -S "$raiz" -B "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DLIBRECOS_VERSION="$version" >/dev/null
else
  dir="$raiz/build-paquete"
  cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DLIBRECOS_VERSION="$version" >/dev/null
fi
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
