#!/usr/bin/env bash
# Installs what is needed, builds everything and plays every example session into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
./scripts/run-examples.sh "$build" out
