#!/usr/bin/env bash
# Runs a program on the display there is. Without one (neither DISPLAY nor WAYLAND_DISPLAY) it
# starts a virtual display (Xvfb) on a free number for it, and stops that display, and only it,
# when the program ends or this script is stopped, however either ends.
#   tools/con-pantalla.sh PROGRAMA [ARGUMENTOS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "uso: $0 PROGRAMA [ARGUMENTOS...]" >&2; exit 2; }
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$@"
fi

numero=$(mktemp)
programa=""
xvfb=""
parar() {
  # The program first, while its display is still there to close on.
  if [ -n "$programa" ]; then
    kill "$programa" 2>/dev/null || true
    wait "$programa" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -f "$numero"
}
trap parar EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb takes the first free display number and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$numero" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  if [ -s "$numero" ] || ! kill -0 "$xvfb" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -s "$numero" ]; then
  echo "No se pudo abrir una pantalla virtual (Xvfb)." >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' < "$numero")"
echo "No hay pantalla: Librecos se abre en la pantalla virtual $DISPLAY (Xvfb)."

# In the background, so that a signal to this script is handled at once rather than when the
# program happens to end.
"$@" &
programa=$!
estado=0
wait "$programa" || estado=$?
programa=""
exit "$estado"
