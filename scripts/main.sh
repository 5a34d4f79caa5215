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
cmake --build "$build" -j"$jobs" >"$build/main-build.log" 2>&1 || {
  tail -n 40 "$build/main-build.log" >&2
  echo "main: the build failed; the whole output is in $build/main-build.log" >&2
  exit 1
}
echo "main: built $build/velmora and the plug-ins in $build/plugins/"
echo "main: playing every example in examples/ into out/"
./scripts/run-examples.sh "$build" out
echo "main: done. Open out/NAME.svg in a web browser; out/NAME.log says what the user saw, out/NAME.json is the drawing."
