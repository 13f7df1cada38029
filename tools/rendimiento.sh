#!/usr/bin/env bash
# Ten years of a 300-service company, written and timed on SQLite and on PostgreSQL:
#   tools/rendimiento.sh [bench_escala options, e.g. --dias 365 --repeticiones 50]
# Builds, makes a throwaway PostgreSQL 15 cluster on loopback that commits durably (fsync on, as a
# real server), and prints per engine the time the generation took and the table of every
# operation against its floors; then, on a small company, each clerk action's round trips and time
# through a relay that delays each direction 25 ms, and the writes per second of offices at once. The SQLite file and the cluster go when the script ends.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/tools/compilar.sh" bench_escala librecos
bin="$raiz/build/bin"

source "$raiz/tools/postgres-temporal.sh" librecos_bench -c max_wal_size=4GB
sqlite=$(mktemp -d)
trap 'rm -rf "$sqlite"; parar_postgres' EXIT

LIBRECOS_TEST_MOTOR=sqlite "$bin/bench_escala" todo --carpeta "$sqlite" --librecos "$bin/librecos" "$@"
LIBRECOS_TEST_MOTOR=postgresql LIBRECOS_PG="127.0.0.1:$puerto:librecos_bench:postgres" \
  "$bin/bench_escala" todo --carpeta "$sqlite" --librecos "$bin/librecos" "$@"
LIBRECOS_PG="127.0.0.1:$puerto:librecos_bench:postgres" \
  "$bin/bench_escala" distancia --carpeta "$sqlite" --dias 30
