#!/usr/bin/env bash
# The house style of .clang-format over every C++ file of the project:
#   tools/formato.sh              rewrites the files in place
#   tools/formato.sh --comprobar  changes nothing; lists the files out of style and fails
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
mapfile -t archivos < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--comprobar" ]; then
  # One clang-format for all files (starting it once per file was most of the check's time); each
  # place out of style is reported as "file:line:col: error: ...".
  estado=0
  salida=$(clang-format --dry-run --Werror "${archivos[@]}" 2>&1 >/dev/null) || estado=$?
  mapfile -t fuera < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$salida" | sort -u)
  if [ "$estado" -ne 0 ] && [ ${#fuera[@]} -eq 0 ]; then
    printf '%s\n' "$salida" >&2
    exit 1
  fi
  if [ ${#fuera[@]} -gt 0 ]; then
    printf 'Fuera del formato de la casa (tools/formato.sh los corrige):\n' >&2
    printf '  %s\n' "${fuera[@]}" >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${archivos[@]}"
