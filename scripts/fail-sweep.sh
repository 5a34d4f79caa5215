#!/usr/bin/env bash
# The failure sweeps over every example: each session is played again with
# each of its allocations failing in turn (velmora --fail-sweep), then with
# each of its object creations failing in turn (--fail-creation-sweep),
# on the drawing it starts from (session-2 and on: the drawing the session
# before saved in a clean run, made here into OUT_DIR).
#   scripts/fail-sweep.sh BUILD_DIR OUT_DIR [--ci] [EXAMPLE...]
# EXAMPLE names limit the sweep to those folders of examples/ (ctest runs one
# entry per example, in parallel).
# Without --ci every allocation up to 2,000 fails in turn and 200 more are
# spread evenly beyond. With --ci (what CI runs) a fixed, smaller subset:
# every allocation up to FAIL_EVERY (default 30) and FAIL_SPREAD (default 10)
# spread evenly beyond, the same runs every time; the output says so.
#
# scripts/fail-sweep-known.txt lists failures that are known and left on
# purpose, as "EXAMPLE-NAME: text the failure line holds"; such a line is
# printed as KNOWN and does not fail the sweep. A crash, a sanitizer report,
# a fault or a leak is never listed there. A line naming only the target
# ("EXAMPLE-NAME: creation ") knows every failure of that sweep: with --ci the
# sweep is not run at all.
set -uo pipefail
usage="usage: scripts/fail-sweep.sh BUILD_DIR OUT_DIR [--ci] [EXAMPLE...]"
build=${1:?$usage}
out=${2:?$usage}
shift 2
mode=full
if [ "${1:-}" = --ci ]; then
  mode=--ci
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
velmora="$build/velmora"
[ -x "$velmora" ] || { echo "fail-sweep: $velmora is missing; build first" >&2; exit 1; }
mkdir -p "$out"
if [ "$mode" = --ci ]; then
  limits=(--fail-every "${FAIL_EVERY:-30}" --fail-spread "${FAIL_SPREAD:-10}")
  echo "fail-sweep: CI subset: every allocation up to ${FAIL_EVERY:-30} and ${FAIL_SPREAD:-10} spread beyond, per session (scripts/fail-sweep.sh without --ci runs the full sweep)"
else
  limits=(--fail-every "${FAIL_EVERY:-2000}" --fail-spread "${FAIL_SPREAD:-100}")
fi

known_file="$root/scripts/fail-sweep-known.txt"
failed=()
known=0
sweep() {  # NAME SESSION [DRAWING]
  local name=$1 session=$2 drawing=${3:-}
  local args=(--session "$session")
  [ -n "$drawing" ] && args+=(--drawing "$drawing")
  local report status new=0 line pattern
  local patterns=()
  known_patterns "$known_file" "$name"
  # A sweep every failure of which is known (a line naming only the target,
  # "allocation " or "creation ") tells CI nothing: it is skipped there.
  whole_known() {
    [ "$mode" = --ci ] || return 1
    for pattern in "${patterns[@]}"; do [ "$pattern" = "$1 " ] && return 0; done
    return 1
  }
  # Every allocation failing in turn, then every object creation.
  status=0
  if whole_known allocation; then
    report="  KNOWN $name: allocation sweep not run in CI: every failure is known"
  else
    report=$("$velmora" "${args[@]}" --fail-sweep "${limits[@]}")
    status=$?
  fi
  local creations creationStatus=0
  if whole_known creation; then
    creations="  KNOWN $name: creation sweep not run in CI: every failure is known"
  else
    creations=$("$velmora" "${args[@]}" --fail-creation-sweep "${limits[@]}")
    creationStatus=$?
  fi
  [ $creationStatus -gt $status ] && status=$creationStatus
  report+=$'\n'"$creations"
  sort_failures "$name" "$report" allocation creation
  if [ $status -gt 1 ] || { [ $status -eq 1 ] && [ $new -gt 0 ]; }; then failed+=("$name"); fi
  # The next session starts from this one's clean result.
  "$velmora" "${args[@]}" --out "$out" --name "$name" --quiet >/dev/null 2>&1
  return 0
}

. "$root/scripts/walk-examples.sh"
walk_examples sweep "$root" "$out" "$@"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fail-sweep: runs broke a rule in: ${failed[*]}" >&2
  exit 1
fi
echo "fail-sweep: every run kept the rules ($known failed run(s) known, listed in scripts/fail-sweep-known.txt)"
