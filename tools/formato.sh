#!/usr/bin/env bash
# The house style of .clang-format over every C++ file of the project:
#   tools/formato.sh              rewrites the files in place
#   tools/formato.sh --comprobar  changes nothing; lists the files out of style and fails
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
mapfile -t archivos < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--comprobar" ]; then
  fuera=()
  for a in "${archivos[@]}"; do
    clang-format --dry-run --Werror "$a" >/dev/null 2>&1 || fuera+=("$a")
  done
  if [ ${#fuera[@]} -gt 0 ]; then
    printf 'Fuera del formato de la casa (tools/formato.sh los corrige):\n' >&2
    printf '  %s\n' "${fuera[@]}" >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${archivos[@]}"
