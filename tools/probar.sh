#!/usr/bin/env bash
# Installs, builds and runs every test through CTest. The PostgreSQL tests get a throwaway
# PostgreSQL 15 cluster on loopback, stopped however the tests end.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/tools/instalar.sh"
"$raiz/tools/compilar.sh"

pg=/usr/lib/postgresql/15/bin
dir=$(mktemp -d)
chmod 755 "$dir"
mkdir -p "$dir/sock"
como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi
}
parar() {
  como_postgres "$pg/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap parar EXIT
chown -R postgres:postgres "$dir" 2>/dev/null || sudo chown -R postgres:postgres "$dir"
puerto=55432
while (echo >/dev/tcp/127.0.0.1/$puerto) 2>/dev/null; do puerto=$((puerto + 1)); done
como_postgres "$pg/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
como_postgres "$pg/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $puerto -k $dir/sock -c fsync=off" start >/dev/null
como_postgres "$pg/createdb" -h "$dir/sock" -p "$puerto" -U postgres librecos_test

export LIBRECOS_PG="127.0.0.1:$puerto:librecos_test:postgres"
cd "$raiz/build"
ctest --output-on-failure -j2 --timeout 600
