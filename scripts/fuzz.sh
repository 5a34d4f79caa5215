#!/usr/bin/env bash
# Builds the fuzz targets of every reader of outside data with clang
# (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) and runs each on
# its seeds for a bounded time, one after the other:
#   dtm_fuzz        the terrain data object (seeds: fuzz/seeds and its writer's output)
#   drawing_fuzz    the runner's drawing files (seeds: the examples' drawings and what the runner saves)
#   svg_fuzz        the plan picture of any drawing read, bounded however symbols nest (seeds: the
#                   examples' drawings and fuzz/svg-seeds)
#   session_fuzz    the runner's session files (seeds: the examples' sessions)
#   resources_fuzz  the plug-ins' resource files (seeds: every *.rsrc.json)
#   tables_fuzz     the size tables (seeds: every table installed beside a plug-in, behind a column-count byte)
#   supo_fuzz       Heliotrope's stored sun settings (seeds: fuzz/supo-seeds)
#   plugins_fuzz    the real plug-ins on the examples: a drawing, a resource record, a data object's
#                   bytes, a file beside a plug-in or a session, mutated and played (seeds: every
#                   example in each form, written by the target itself)
#   PLUGINS_FUZZ_KIND  plugins_fuzz: play every input as this kind only (0 to 4, in the order above)
#   FUZZ_SECONDS  run time of each target (default 60; CI runs a few seconds each)
#   FUZZ_TARGETS  the targets to run (default: all)
#   BUILD_DIR     build directory (default build-dtm-fuzz)
#   FUZZ_WRITE_SEEDS=1  also rewrite fuzz/seeds from the terrain writer
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-dtm-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(${FUZZ_TARGETS:-dtm_fuzz drawing_fuzz svg_fuzz session_fuzz resources_fuzz tables_fuzz supo_fuzz plugins_fuzz})
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DVELMORA_FUZZ=ON \
  -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" dtm_fuzz_seeds velmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${FUZZ_WRITE_SEEDS:-0}" = 1 ]; then
  "$build/fuzz/dtm_fuzz_seeds" fuzz/seeds
fi
seeds() {  # TARGET DIR: the seed inputs, written by the writers where there is one
  local dir=$2 f n=0
  mkdir -p "$dir"
  case $1 in
    dtm_fuzz) "$build/fuzz/dtm_fuzz_seeds" "$dir"; cp fuzz/seeds/* "$dir"/ ;;
    drawing_fuzz)
      # Drawings up to 64 KB: a large one takes the run's time on one input.
      for f in $(find examples -name drawing.json -size -64k); do cp "$f" "$dir/$(basename "$(dirname "$f")").json"; done
      # The runner's own writer: each drawing read and saved again.
      echo '{"steps": []}' >"$work/no-steps.json"
      for f in $(find examples -name drawing.json -size -64k); do
        n=$((n + 1))
        "$build/velmora" --session "$work/no-steps.json" --drawing "$f" --out "$work/saved" --name "w$n" --quiet \
          >/dev/null 2>&1 || true
      done
      cp "$work"/saved/*.json "$dir"/ 2>/dev/null || true ;;
    svg_fuzz)
      for f in $(find examples -name drawing.json -size -64k); do cp "$f" "$dir/$(basename "$(dirname "$f")").json"; done
      cp fuzz/svg-seeds/* "$dir"/ ;;
    session_fuzz) for f in examples/*/session*.json; do n=$((n + 1)); cp "$f" "$dir/s$n.json"; done ;;
    tables_fuzz)
      # The first byte chooses the column count: 7 covers every table here.
      find . -path ./build\* -prune -o -name '*.tsv' -print | while read -r f; do
        n=$((n + 1))
        { printf '\x07'; cat "$f"; } >"$dir/t$n"
      done ;;
    resources_fuzz) find . -path ./build\* -prune -o -name '*.rsrc.json' -print | while read -r f; do cp "$f" "$dir"/; done ;;
    supo_fuzz) cp fuzz/supo-seeds/* "$dir"/ ;;
    plugins_fuzz)
      TMPDIR=$work PLUGINS_FUZZ_SEEDS="$dir" "$build/fuzz/plugins_fuzz"
      # One kind only: its seeds alone.
      if [ -n "${PLUGINS_FUZZ_KIND:-}" ]; then find "$dir" -type f ! -name "seed-$PLUGINS_FUZZ_KIND-*" -delete; fi ;;
  esac
}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  seeds "$t" "$work/$t"
  echo "fuzz: $t for $seconds s on $(ls "$work/$t" | wc -l) seed(s)"
  TMPDIR=$work "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/$t-" "$work/$t"
done
