#!/usr/bin/env bash
# Offices at once and offices killed mid-work, on SQLite and on PostgreSQL:
#   tools/estres.sh [librecos-estres options, default --oficinas 8 --pasos 700 --caidas 100 --cortes 100
#                  --rol-oficina]
# Builds librecos-estres (into $LIBRECOS_BUILD, default build/), makes a throwaway PostgreSQL 15
# cluster on loopback that commits durably, and runs the whole check on each engine, each bounded
# to half an hour. The SQLite file and the cluster go when the script ends, however it ends.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${LIBRECOS_BUILD:-$raiz/build}
cmake -S "$raiz" -B "$build" -G Ninja >/dev/null
ninja -C "$build" librecos-estres >/dev/null
[ $# -gt 0 ] || set -- --oficinas 8 --pasos 700 --caidas 100 --cortes 100 --rol-oficina

source "$raiz/tools/postgres-temporal.sh" librecos_estres

echo "$(nproc) núcleos, $(date -u '+%F %H:%M') UTC"
estado=0
for motor in sqlite postgresql; do
  LIBRECOS_TEST_MOTOR=$motor LIBRECOS_PG="127.0.0.1:$puerto:librecos_estres:postgres" \
    timeout 1800 "$build/bin/librecos-estres" "$@" || estado=1
done
exit $estado
