#!/usr/bin/env bash
# From a fresh clone to the examples' pictures: installs the few packages the
# build needs, builds the stand-in host program and the plug-ins (no tests, no
# benchmarks) and plays every example session into out/.
#   BUILD_DIR  build directory (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
jobs=$(nproc)

echo "main: checking the packages the build needs (scripts/setup.sh)"
./scripts/setup.sh
echo "main: building the host program and the plug-ins into $build/ ($jobs jobs; tests and benchmarks are not built)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCHMARKS=OFF >/dev/null
# The build's own output goes to the log; the terminal gets its progress on one line.
progress() {
  sed -nu 's/^\[ *\([0-9]*\)%\].*/\1/p' |
    awk '$1 != last { printf "\rmain: building, %s%% done", $1; last = $1; fflush() } END { printf "\n" }'
}
if ! cmake --build "$build" -j"$jobs" 2>&1 | tee "$build/main-build.log" | progress; then
  tail -n 40 "$build/main-build.log" >&2
  echo "main: the build failed; the whole output is in $build/main-build.log" >&2
  exit 1
fi
echo "main: built $build/velmora and the plug-ins in $build/plugins/"
echo "main: playing every example in examples/ into out/"
# Comparing with the stored outputs is the tests' work (scripts/test.sh); here a
# difference is reported, and only a session that could not be played fails.
status=0
./scripts/run-examples.sh --brief "$build" out || status=$?
case $status in
  0) ;;
  3) echo "main: some sessions differ from the outputs stored in examples/*/expected (named above); ./scripts/test.sh checks them" ;;
  *) echo "main: some sessions could not be played (named above); their logs in out/ say why" >&2
     exit 1 ;;
esac
echo "main: done. Open $(pwd)/out/index.html in a web browser: every session's pictures before and after, its log and drawing."
