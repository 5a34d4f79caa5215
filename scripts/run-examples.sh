#!/usr/bin/env bash
# Plays every example into OUT_DIR with the velmora program built in BUILD_DIR.
#
# For each folder examples/NAME/ that holds a session.json: plays it on the
# folder's drawing.json (or an empty drawing when there is none) into
# OUT_DIR/NAME.json, .svg and .log; then plays session-2.json, session-3.json
# ... in turn, each on the drawing the one before saved, into NAME-2, NAME-3 ...
# A session went well when velmora exits 0 and its log records no plug-in
# fault or session problem (exit 2 or 3). Every example is played even when one fails; the exit status says
# whether all went well.
set -uo pipefail
usage="usage: scripts/run-examples.sh BUILD_DIR OUT_DIR"
build=${1:?$usage}
out=${2:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
velmora="$build/velmora"
if [ ! -x "$velmora" ]; then
  echo "run-examples: $velmora is missing; build first (cmake --build $build)" >&2
  exit 1
fi
mkdir -p "$out"

played=0
failed=()
play() {  # NAME SESSION [DRAWING]
  local name=$1 session=$2 drawing=${3:-}
  local args=(--session "$session" --out "$out" --name "$name" --quiet)
  [ -n "$drawing" ] && args+=(--drawing "$drawing")
  "$velmora" "${args[@]}"
  local status=$?
  local log="$out/$name.log"
  if [ $status -eq 0 ] && ! grep -q "FAULT:" "$log" && grep -q "^faults: 0," "$log"; then
    played=$((played + 1))
    echo "  $name: $out/$name.svg"
    return 0
  fi
  if [ $status -eq 0 ] || [ $status -eq 2 ] || [ $status -eq 3 ]; then
    echo "  $name: went wrong (exit $status); faults and problems in $log:" >&2
    grep -E "FAULT:|SESSION:|^faults:" "$log" | sed 's/^/    /' >&2
  fi
  failed+=("$name")
  return 1
}

. "$root/scripts/walk-examples.sh"
walk_examples play "$root" "$out"

echo "run-examples: played $played session(s) into $out"
if [ ${#failed[@]} -gt 0 ]; then
  echo "run-examples: failed: ${failed[*]}" >&2
  exit 1
fi
