#!/usr/bin/env bash
# Sets up, builds and runs dovrel62 on the bundled example, then shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/dovrel62 -P 6 -T 550 examples/analyses.txt
cat examples/analyses_o.txt
