#!/usr/bin/env bash
# Configures and builds both programs and the tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_WARNINGS_AS_ERRORS=ON
cmake --build build -j"$(nproc)"
