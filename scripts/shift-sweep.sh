#!/usr/bin/env bash
# The far-away sweep over every example: each session is played where it is
# and then moved close to each corner of the coordinate range
# (velmora --shift-sweep), on the drawing it starts from (session-2 and on:
# the drawing the session before saved in a clean run, made here into
# OUT_DIR). Each step must give the clean run's drawing moved, or leave the
# drawing as it was and say so; never a fault, a crash or a sanitizer report.
#   scripts/shift-sweep.sh BUILD_DIR OUT_DIR [EXAMPLE...]
# EXAMPLE names limit the sweep to those folders of examples/ (ctest runs one
# entry per example, in parallel).
#
# scripts/shift-sweep-known.txt lists results that legitimately differ, as
# "EXAMPLE-NAME: text the failure line holds", each with its reason; such a
# line prints as KNOWN and does not fail the sweep.
set -uo pipefail
usage="usage: scripts/shift-sweep.sh BUILD_DIR OUT_DIR [EXAMPLE...]"
build=${1:?$usage}
out=${2:?$usage}
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
velmora="$build/velmora"
[ -x "$velmora" ] || { echo "shift-sweep: $velmora is missing; build first" >&2; exit 1; }
mkdir -p "$out"

known_file="$root/scripts/shift-sweep-known.txt"
failed=()
known=0
sweep() {  # NAME SESSION [DRAWING]
  local name=$1 session=$2 drawing=${3:-}
  local args=(--session "$session")
  [ -n "$drawing" ] && args+=(--drawing "$drawing")
  local report status new=0 line pattern
  local patterns=()
  known_patterns "$known_file" "$name"
  report=$("$velmora" "${args[@]}" --shift-sweep 2>&1)
  status=$?
  sort_failures "$name" "$report" corner
  if [ $status -gt 1 ] || { [ $status -eq 1 ] && [ $new -gt 0 ]; }; then failed+=("$name"); fi
  # The next session starts from this one's clean result.
  "$velmora" "${args[@]}" --out "$out" --name "$name" --quiet >/dev/null 2>&1
  return 0
}

start=$SECONDS
. "$root/scripts/walk-examples.sh"
walk_examples sweep "$root" "$out" "$@"
if [ ${#failed[@]} -gt 0 ]; then
  echo "shift-sweep: runs broke a rule in: ${failed[*]}" >&2
  exit 1
fi
echo "shift-sweep: every run kept the rules in $((SECONDS - start)) s ($known run(s) known, listed in scripts/shift-sweep-known.txt)"
