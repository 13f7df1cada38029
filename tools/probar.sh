#!/usr/bin/env bash
# Installs, builds and runs every test through CTest, then a short run of the fuzz targets
# (tools/fuzz.sh). The PostgreSQL tests get a throwaway PostgreSQL 15 cluster on loopback, stopped
# however the tests end.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/tools/instalar.sh"
"$raiz/tools/compilar.sh"

source "$raiz/tools/postgres-temporal.sh" librecos_test -c fsync=off

export LIBRECOS_PG="127.0.0.1:$puerto:librecos_test:postgres"
cd "$raiz/build"
ctest --output-on-failure -j2 --timeout 600
"$raiz/tools/fuzz.sh" corto
