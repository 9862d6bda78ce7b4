#!/usr/bin/env bash
# Builds the Debian package build/dovrel_VERSION_amd64.deb: both programs, their man pages,
# desktop entries and icon, the README and the example.
set -euo pipefail
cd "$(dirname "$0")/.."
# CPack finds the programs' library dependencies with dpkg-shlibdeps, which needs file(1).
scripts/install-deps.sh file
scripts/build.sh
rm -f build/dovrel_*.deb
(cd build && cpack -G DEB)
