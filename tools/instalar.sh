#!/usr/bin/env bash
# Installs the Debian 12 packages Librecos builds, runs and tests with; does nothing when all are present.
set -euo pipefail
paquetes=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc unixodbc-dev tdsodbc
  libxlsxwriter-dev libsodium-dev libminizip-dev
  postgresql-15 xvfb xauth xdg-utils fonts-dejavu-core)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Instalando: ${faltan[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
