#!/usr/bin/env bash
# The package's proof, as root on a machine without Librecos installed (tools/probar.sh runs it
# there): builds the package and checks it with lintian; installs it; runs librecos-admin init and
# demo in the installed mode; starts the installed librecos offscreen to its log-in window, as a
# member of the librecos group and refused to a user outside it; upgrades to a package of a higher
# version and checks that settings and data are untouched; purges it and checks that the database
# stays. What it made (the package, the data it kept, its throwaway user and the group) goes at the
# end, however it ends.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "La prueba del paquete instala en el sistema: ejecútela como root." >&2; exit 2; }
if dpkg-query -W -f='${Status}' librecos 2>/dev/null | grep -q installed || [ -e /etc/librecos ] \
  || [ -e /var/lib/librecos ]; then
  echo "Librecos ya está instalado en esta máquina (o quedan /etc/librecos o /var/lib/librecos): la prueba del" \
    "paquete no lo toca y no se hace." >&2
  exit 0
fi

trabajo=$(mktemp -d)
chmod 755 "$trabajo"
prueba=librecos-prueba
# The test command's build (build/, same flags) is packaged as it is: only what the version
# changes is compiled again, and the project's version is put back at the end.
compilacion=()
if [ -f "$raiz/build/CMakeCache.txt" ]; then
  compilacion=(--compilacion "$raiz/build")
fi
limpiar() {
  if [ ${#compilacion[@]} -gt 0 ]; then
    cmake -S "$raiz" -B "$raiz/build" -DLIBRECOS_VERSION= >/dev/null 2>&1 || true
  fi
  dpkg --purge librecos >/dev/null 2>&1 || true
  rm -rf /var/lib/librecos /etc/librecos "$trabajo"
  userdel "$prueba" >/dev/null 2>&1 || true
  getent group librecos >/dev/null && groupdel librecos
  return 0
}
trap limpiar EXIT
falla() { echo "prueba del paquete: $*" >&2; exit 1; }
paso() { echo "== $*"; }
contiene() { grep -qF -- "$2" <<<"$1" || falla "se esperaba \"$2\" en: $1"; }
instalar() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$1" >"$trabajo/apt.txt" 2>&1 \
    || { cat "$trabajo/apt.txt" >&2; falla "no se instaló $1"; }
}
# As the throwaway user, with state and runtime folders of its own.
como_prueba() {
  runuser -u "$prueba" -- env XDG_STATE_HOME="$trabajo/estado" XDG_RUNTIME_DIR="$trabajo/ejecucion" \
    QT_QPA_PLATFORM=offscreen "$@"
}

paso "Paquete y lintian"
deb=$("$raiz/tools/paquete.sh" "${compilacion[@]}" --salida "$trabajo/v1" | tail -1)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "librecos_${version}_amd64.deb" ] || falla "nombre inesperado: $deb"
lintian --fail-on error,warning "$deb" \
  || falla "lintian encontró errores o avisos"

paso "Instalación"
instalar "$deb"
getent group librecos >/dev/null || falla "falta el grupo librecos"
for c in /etc/librecos /var/lib/librecos /var/lib/librecos/respaldos; do
  [ "$(stat -c %U:%G:%a "$c")" = "root:librecos:2770" ] || falla "$c: $(stat -c %U:%G:%a "$c")"
done
[ "$(stat -c %G:%a /etc/librecos/config.ini)" = "librecos:660" ] || falla "config.ini: $(stat -c %G:%a /etc/librecos/config.ini)"
[ ! -e /var/lib/librecos/librecos.db ] || falla "la instalación creó una base de datos"
[ "$(librecos --version)" = "librecos $version" ] || falla "librecos --version: $(librecos --version)"
[ "$(librecos-admin --version)" = "librecos-admin $version" ] || falla "librecos-admin --version"

paso "librecos-admin init y demo en el modo instalado"
salida=$(librecos-admin init)
contiene "$salida" "Configuración: /etc/librecos/config.ini"
contiene "$salida" "Base de datos: /var/lib/librecos/librecos.db"
salida=$(librecos-admin demo --password clave-de-prueba)
contiene "$salida" "Datos de ejemplo cargados"
[ "$(stat -c %G:%a /var/lib/librecos/librecos.db)" = "librecos:660" ] \
  || falla "librecos.db: $(stat -c %G:%a /var/lib/librecos/librecos.db)"
salida=$(librecos-admin respaldo)
contiene "$salida" "Respaldo verificado: /var/lib/librecos/respaldos/librecos-"
contiene "$salida" "Respaldos: /var/lib/librecos/respaldos"
cuadre=$(librecos-admin conciliar)

paso "librecos hasta la ventana de ingreso: fuera del grupo, no; en el grupo, sí"
useradd --system --no-create-home --shell /usr/sbin/nologin "$prueba"
mkdir -m 0700 "$trabajo/estado" "$trabajo/ejecucion" && chown "$prueba" "$trabajo/estado" "$trabajo/ejecucion"
set +e
salida=$(como_prueba librecos-admin conciliar 2>&1)
estado=$?
set -e
[ "$estado" -eq 1 ] || falla "librecos-admin fuera del grupo salió con $estado"
contiene "$salida" "El usuario $prueba no pertenece al grupo librecos y no puede usar la carpeta /etc/librecos"
contiene "$salida" "adduser $prueba librecos"
adduser --quiet "$prueba" librecos
[ "$(como_prueba librecos-admin conciliar)" = "$cuadre" ] || falla "el cuadre leído por un miembro del grupo difiere"
# A window left open (a message) would wait for a click: a start that does not quit in time fails.
como_prueba LIBRECOS_SALIR_AL_MOSTRAR=1 timeout 60 librecos || falla "librecos no llegó a la ventana de ingreso"
if [ -e /usr/bin/config.ini ] || [ -e /usr/bin/bd ]; then falla "se crearon archivos junto al programa"; fi

paso "Actualización a una versión mayor"
huella_config=$(sha256sum /etc/librecos/config.ini)
huella_base=$(sha256sum /var/lib/librecos/librecos.db)
nueva=$("$raiz/tools/paquete.sh" "${compilacion[@]}" --version "$version.1" --salida "$trabajo/v2" | tail -1)
instalar "$nueva"
[ "$(librecos-admin --version)" = "librecos-admin $version.1" ] || falla "no se actualizó: $(librecos-admin --version)"
[ "$(sha256sum /etc/librecos/config.ini)" = "$huella_config" ] || falla "la actualización cambió config.ini"
[ "$(sha256sum /var/lib/librecos/librecos.db)" = "$huella_base" ] || falla "la actualización cambió la base"
[ "$(librecos-admin conciliar)" = "$cuadre" ] || falla "los datos cambiaron con la actualización"
como_prueba LIBRECOS_SALIR_AL_MOSTRAR=1 timeout 60 librecos || falla "librecos actualizado no arrancó"

paso "Purga: la configuración se va, la base queda y se dice"
salida=$(dpkg --purge librecos 2>&1)
contiene "$salida" "se conservan la base de datos y los respaldos en /var/lib/librecos"
[ ! -e /etc/librecos ] || falla "la purga dejó /etc/librecos"
[ "$(sha256sum /var/lib/librecos/librecos.db)" = "$huella_base" ] || falla "la purga tocó la base"
ls /var/lib/librecos/respaldos/librecos-*.db >/dev/null || falla "la purga borró los respaldos"
echo "Paquete $version probado: instalación, actualización a $version.1 y purga."
