# A throwaway PostgreSQL 15 cluster on loopback for the tools that need a server, sourced:
#   source tools/postgres-temporal.sh BASE [-c setting=value ...]
# starts it on the first free port from 55432, or from LIBRECOS_PG_PUERTO, ($puerto) with the empty
# database BASE, and stops and removes it when the sourcing script ends, however it ends.
pg=/usr/lib/postgresql/15/bin
pg_dir=$(mktemp -d)
chmod 755 "$pg_dir"
mkdir -p "$pg_dir/sock"
como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi
}
parar_postgres() {
  como_postgres "$pg/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
trap parar_postgres EXIT
chown -R postgres:postgres "$pg_dir" 2>/dev/null || sudo chown -R postgres:postgres "$pg_dir"
puerto=${LIBRECOS_PG_PUERTO:-55432}
while (echo >/dev/tcp/127.0.0.1/$puerto) 2>/dev/null; do puerto=$((puerto + 1)); done
como_postgres "$pg/initdb" -D "$pg_dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
como_postgres "$pg/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/data/server.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $puerto -k $pg_dir/sock ${*:2}" start >/dev/null
como_postgres "$pg/createdb" -h "$pg_dir/sock" -p "$puerto" -U postgres "$1"
