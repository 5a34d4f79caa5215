#!/usr/bin/env bash
# Builds the fuzz target of the terrain data object's reader with clang
# (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) and runs it on
# the seeds for a bounded time.
#   FUZZ_SECONDS  run time (default 60)
#   BUILD_DIR     build directory (default build-dtm-fuzz)
#   FUZZ_WRITE_SEEDS=1  also rewrite fuzz/seeds from the writer
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-dtm-fuzz}
seconds=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$(nproc)" --target dtm_fuzz dtm_fuzz_seeds
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# The writer's current output joins the committed seeds.
"$build/fuzz/dtm_fuzz_seeds" "$corpus"
if [ "${FUZZ_WRITE_SEEDS:-0}" = 1 ]; then
  "$build/fuzz/dtm_fuzz_seeds" fuzz/seeds
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/fuzz/dtm_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$build/" "$corpus" fuzz/seeds
