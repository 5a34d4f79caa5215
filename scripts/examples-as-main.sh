#!/usr/bin/env bash
# Plays the examples the way scripts/main.sh does, as a new user's clone would:
# from a copy of the source root in a folder whose name has a space, with the
# build and out folders given relative to it, and requires every session to
# equal its stored outputs. Catches what only relative folders show.
#   scripts/examples-as-main.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(cd "${1:?usage: scripts/examples-as-main.sh BUILD_DIR WORK_DIR}" && pwd)
work=${2:?usage: scripts/examples-as-main.sh BUILD_DIR WORK_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
copy="$work/a clone"
mkdir -p "$copy"
cp -r "$root/scripts" "$root/examples" "$copy/"
cd "$copy"
ln -s "$build" build
./scripts/run-examples.sh build out
