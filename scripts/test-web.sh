#!/usr/bin/env bash
# Builds the WebAssembly programs and checks them against the native ones: the same output bytes
# from the command line under node, the page's module, and the page itself in Chromium
# (web/tests/, see web/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/dovrel62 ] && [ -x build/dovrel2 ] && [ -x build/dovrel_mixed_analyses ] || bash scripts/build.sh
bash scripts/build-web.sh
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends chromium
fi
node --no-experimental-fetch web/tests/cli_outputs_test.mjs build build-web
node --no-experimental-fetch web/tests/api_test.mjs build build-web
# Playwright needs the fetch API that emscripten 3.1.6 programs need turned off.
node web/tests/page_test.mjs
