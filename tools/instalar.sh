#!/usr/bin/env bash
# Installs the Debian 12 packages Librecos builds, runs and tests with and registers the FreeTDS ODBC
# driver; does nothing when all is in place.
set -euo pipefail
paquetes=(cmake ninja-build g++ pkg-config ccache clang lld libclang-rt-14-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc unixodbc-dev tdsodbc
  libxlsxwriter-dev libsodium-dev libpq-dev libminizip-dev libsqlite3-dev
  postgresql-15 openssl xvfb xauth xdg-utils fonts-dejavu-core clang-format
  dpkg-dev lintian)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#faltan[@]} -gt 0 ]; then
  echo "Instalando: ${faltan[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi
# tdsodbc registers its driver only when debconf says yes; the SQL Server connection names it FreeTDS.
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  $sudo odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
fi
