#!/usr/bin/env bash
# Fuzzes the config.ini parser, the Base64 codec, the travel-date box, the full ticket numbers and
# the cutting of deliveries into booklets with libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer; every target checks the rules of what it fuzzes, not only that it
# does not crash.
#
#   tools/fuzz.sh corto [SEGUNDOS]   replays the kept cases and fuzzes each target SEGUNDOS (default 6)
#   tools/fuzz.sh largo [SEGUNDOS]   the same for a long run, SEGUNDOS per target (default 600)
#
# Leading -D arguments go to cmake, as with tools/compilar.sh (tools/probar.sh passes
# -DLIBRECOS_AVISOS_COMO_ERRORES=ON).
#
# Builds with clang into build/fuzz (LIBRECOS_FUZZ_BUILD names another folder), where the corpora
# grow from fuzz/semillas/ from run to run. An input that breaks a target is copied into
# fuzz/regresiones/<target>/, so that every later run replays it, and the run fails.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
opciones_cmake=()
while [ $# -gt 0 ] && [[ "$1" == -D* ]]; do
  opciones_cmake+=("$1")
  shift
done
modo=${1:-corto}
case "$modo" in
  corto) segundos=${2:-6} ;;
  largo) segundos=${2:-600} ;;
  *) echo "Uso: $0 [-DOPCION=VALOR ...] corto|largo [SEGUNDOS]" >&2; exit 2 ;;
esac
[[ "$segundos" =~ ^[1-9][0-9]*$ ]] || { echo "SEGUNDOS debe ser un número entero positivo" >&2; exit 2; }

dir=${LIBRECOS_FUZZ_BUILD:-$raiz/build/fuzz}
cmake -S "$raiz/fuzz" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${opciones_cmake[@]}" >/dev/null
ninja -C "$dir" >"$dir/compilacion.log" 2>&1 || { cat "$dir/compilacion.log" >&2; exit 1; }

# The configuration target writes a file at every run: on tmpfs that costs no disk.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

# config.ini files are short; the other inputs keep libFuzzer's own limit.
declare -A largo_maximo=([configuracion]=1024)

total=0
fallos=()
for objetivo in configuracion base64 fechas numeros cortes; do
  programa="$dir/fuzz_$objetivo"
  regresiones="$raiz/fuzz/regresiones/$objetivo"
  registro="$dir/$objetivo.log"

  casos=()
  [ -d "$regresiones" ] && mapfile -t casos < <(find "$regresiones" -type f | sort)
  if [ ${#casos[@]} -gt 0 ] && ! "$programa" "${casos[@]}" >"$registro" 2>&1; then
    tail -n 30 "$registro" >&2
    fallos+=("$objetivo: un caso de fuzz/regresiones/$objetivo falla")
    continue
  fi

  corpus="$dir/corpus/$objetivo"
  artefactos="$dir/artefactos/$objetivo"
  rm -rf "$artefactos"
  mkdir -p "$corpus" "$artefactos"
  opciones=(-max_total_time="$segundos" -timeout=20 -print_final_stats=1 -artifact_prefix="$artefactos/")
  [ -n "${largo_maximo[$objetivo]:-}" ] && opciones+=(-max_len="${largo_maximo[$objetivo]}")
  estado=0
  "$programa" "${opciones[@]}" "$corpus" "$raiz/fuzz/semillas/$objetivo" >"$registro" 2>&1 || estado=$?
  ejecuciones=$(awk '/stat::number_of_executed_units/ {print $2}' "$registro")
  ejecuciones=${ejecuciones:-0}
  total=$((total + ejecuciones))
  printf '%-22s %12d ejecuciones en %d s, %d casos repetidos\n' "fuzz_$objetivo" "$ejecuciones" "$segundos" "${#casos[@]}"
  if [ "$estado" -ne 0 ]; then
    tail -n 30 "$registro" >&2
    mkdir -p "$regresiones"
    for a in "$artefactos"/*; do
      [ -f "$a" ] || continue
      cp "$a" "$regresiones/"
      echo "Guardado como caso a repetir: fuzz/regresiones/$objetivo/$(basename "$a")" >&2
    done
    fallos+=("$objetivo: una entrada rompe el objetivo (registro: $registro)")
  fi
done
printf '%-22s %12d ejecuciones\n' "total" "$total"

if [ ${#fallos[@]} -gt 0 ]; then
  printf 'FALLA %s\n' "${fallos[@]}" >&2
  exit 1
fi
