#!/usr/bin/env bash
# Installs the developer packages, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings in the product's own code are errors)
# and runs every test (the examples among them).
#   BUILD_DIR  build directory (default build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --dev
build=${BUILD_DIR:-build-test}
jobs=$(nproc)
# -O1 with line tables only: what the sanitizers suggest, readable reports, and
# half the compile time of -O2 -g (CI may have two cores).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON -DVELMORA_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$jobs"
