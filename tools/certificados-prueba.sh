#!/usr/bin/env bash
# A throwaway certificate authority and a server certificate it signed for 127.0.0.1 and localhost,
# for the tests of the encrypted link, and a second authority that signed nothing:
#   tools/certificados-prueba.sh CARPETA
# writes ca.crt, servidor.crt, servidor.key (the server's key, owned by postgres when run as root)
# and ajena.crt. Valid for two days; nothing here is worth keeping.
set -euo pipefail
d=$1
mkdir -p "$d"
chmod 755 "$d"
cd "$d"
autoridad() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
    -keyout "$1.key" -out "$1.crt" -subj "/CN=$2" 2>/dev/null
}
autoridad ca "Autoridad de prueba de Librecos"
autoridad ajena "Autoridad ajena"
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -keyout servidor.key -out servidor.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' > servidor.ext
openssl x509 -req -in servidor.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile servidor.ext -out servidor.crt 2>/dev/null
rm -f servidor.csr servidor.ext ca.srl ajena.key
# The server refuses a key others can read.
chmod 600 servidor.key
[ "$(id -u)" -ne 0 ] || chown postgres:postgres servidor.key
