#!/usr/bin/env bash
# Pictures of every screen, with the demo data, without a display: one PNG per screen in
# CARPETA, each at the size the screen opens with. By default they are the manual's pictures,
# docs/manual/imagenes: made here again whenever a screen changes, never edited by hand.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
salida=$(realpath -m "${1:-$raiz/docs/manual/imagenes}")
"$raiz/tools/compilar.sh" librecos-admin librecos-capturas
bin="$raiz/build/bin"
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
printf 'tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n' > "$demo/config.ini"
mkdir -p "$demo/bd"
# The help window shows the manual of this clone.
ln -s "$raiz/docs/manual" "$demo/manual"
"$bin/librecos-admin" --config "$demo/config.ini" init >/dev/null
"$bin/librecos-admin" --config "$demo/config.ini" demo --password capturas >/dev/null
# The offscreen platform warns about every raise and size hint; nothing else is dropped.
QT_QPA_PLATFORM=offscreen "$bin/librecos-capturas" "$demo" capturas "$salida" \
  2> >(grep -v "This plugin does not support" >&2)
