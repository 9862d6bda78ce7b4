#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and any further packages named.
set -euo pipefail
packages=(
  build-essential cmake pkgconf
  libfmt-dev libcsv-dev libeigen3-dev libboost-dev libzip-dev libexpat1-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqcustomplot-dev fonts-freefont-ttf
  pybind11-dev python3-dev python3-pandas python3-matplotlib
  help2man
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
