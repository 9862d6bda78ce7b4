#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole
# test suite there, then a short bounded run of each fuzz target over its seed corpus.
# FUZZ_RUNS sets the number of generated inputs for the analysis-file target (default 20000);
# the spreadsheet target, which runs each input four times (both model sets, one thread and
# two), runs a quarter of that; the oxide-vector target, which evaluates all 46 models per
# input, a tenth.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-14-dev
export CC=clang CXX=clang++
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_SANITIZE=ON \
  -DDOVREL_FUZZ=ON -DDOVREL_WARNINGS_AS_ERRORS=ON
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
(cd build-sanitize && ctest --output-on-failure --timeout 900)
runs=${FUZZ_RUNS:-20000}
fuzz() {
  local target=$1 count=$2 work
  work=$(mktemp -d)
  build-sanitize/fuzz/fuzz_${target} -runs="$count" -seed=1 -max_len=4096 \
    "$work" "fuzz/corpus/${target}"
  rm -rf "$work"
}
fuzz analysis_file "$runs"
fuzz spreadsheet $((runs / 4))
fuzz oxide_vector $((runs / 10))
