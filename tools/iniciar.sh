#!/usr/bin/env bash
# Installs, builds and starts Librecos on the local database build/bin/bd/librecos.db,
# creating it with demo data on the first run.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/tools/instalar.sh"
"$raiz/tools/compilar.sh" librecos librecos-admin
bin="$raiz/build/bin"
if [ ! -f "$bin/config.ini" ]; then
  printf 'tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n' > "$bin/config.ini"
fi
if [ ! -s "$bin/bd/librecos.db" ]; then
  "$bin/librecos-admin" init
  "$bin/librecos-admin" demo
  echo "Guarde esa clave: no se vuelve a mostrar."
else
  "$bin/librecos-admin" actualizar
  echo "Ingrese con el usuario admin y la clave mostrada la primera vez"
  echo "(para cambiarla: $bin/librecos-admin usuario contra admin)."
fi
# Without a display a virtual one is started, and stopped with the program.
exec "$raiz/tools/con-pantalla.sh" "$bin/librecos"
