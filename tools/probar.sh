#!/usr/bin/env bash
# Installs, checks the house style (.clang-format), builds with warnings as errors and runs every test through CTest, then a short run of
# the fuzz targets (tools/fuzz.sh). The PostgreSQL tests get a throwaway PostgreSQL 15 cluster on
# loopback with TLS on (tools/certificados-prueba.sh), stopped however the tests end.
#
#   tools/probar.sh                  the run CI makes, in build/; as root it then builds, installs,
#                                    upgrades and purges the Debian package (tools/prueba-paquete.sh)
#   tools/probar.sh --sanitizadores  the same tests built in build-san/ under AddressSanitizer (leaks
#                                    included) and UndefinedBehaviorSanitizer; several times slower,
#                                    so run by hand. The fuzz targets already run under both.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
sanitizadores=0
case "${1:-}" in
  "") ;;
  --sanitizadores) sanitizadores=1 ;;
  *) echo "Uso: $0 [--sanitizadores]" >&2; exit 2 ;;
esac
"$raiz/tools/instalar.sh"
# The house style first: a file out of it fails the run before anything is built.
"$raiz/tools/formato.sh" --comprobar

if [ "$sanitizadores" -eq 1 ]; then
  export LIBRECOS_BUILD="$raiz/build-san"
  # Debug information, so that a finding names its source lines.
  "$raiz/tools/compilar.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIBRECOS_AVISOS_COMO_ERRORES=ON \
    -DLIBRECOS_SANITIZADORES=ON
  export ASAN_OPTIONS="detect_leaks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  "$raiz/tools/compilar.sh" -DLIBRECOS_AVISOS_COMO_ERRORES=ON
fi

# The server tests run once, over an encrypted link the client verifies against a throwaway
# authority; tst_servidor also sees a link refused when another authority is named. The offices'
# logins need their passwords; the test login postgres needs none.
certs=$(mktemp -d)
"$raiz/tools/certificados-prueba.sh" "$certs"
printf '%s\n' "local all all trust" "host all postgres 127.0.0.1/32 trust" \
  "host all all 127.0.0.1/32 scram-sha-256" > "$certs/hba.conf"
source "$raiz/tools/postgres-temporal.sh" librecos_test -c fsync=off -c ssl=on \
  -c ssl_cert_file="$certs/servidor.crt" -c ssl_key_file="$certs/servidor.key" -c hba_file="$certs/hba.conf"
trap 'parar_postgres; rm -rf "$certs"' EXIT

export LIBRECOS_PG="127.0.0.1:$puerto:librecos_test:postgres"
export LIBRECOS_PG_SSL=verificar LIBRECOS_PG_SSL_CA="$certs/ca.crt" LIBRECOS_PG_SSL_AJENA="$certs/ajena.crt"
cd "${LIBRECOS_BUILD:-$raiz/build}"
ctest --output-on-failure -j2 --timeout 600
[ "$sanitizadores" -eq 1 ] || "$raiz/tools/fuzz.sh" -DLIBRECOS_AVISOS_COMO_ERRORES=ON corto
if [ "$sanitizadores" -eq 0 ] && [ "$(id -u)" -eq 0 ]; then
  "$raiz/tools/prueba-paquete.sh"
fi
