#!/usr/bin/env bash
# Configures and builds into build/ (ccache keeps rebuilds short), without debug information: the
# first build is the one a new machine waits for.
#   tools/compilar.sh [-DOPCION=VALOR ...] [OBJETIVO ...]
# Leading -D arguments go to cmake, which keeps them for later runs in that folder; the rest go to
# ninja. LIBRECOS_BUILD names another folder (tools/probar.sh --sanitizadores builds in build-san/).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=${LIBRECOS_BUILD:-$raiz/build}
opciones=()
while [ $# -gt 0 ] && [[ "$1" == -D* ]]; do
  opciones+=("$1")
  shift
done
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${opciones[@]}" >/dev/null
ninja -C "$dir" "$@"
