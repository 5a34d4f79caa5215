#!/usr/bin/env bash
# Plays every example into OUT_DIR with the velmora program built in BUILD_DIR
# and compares each drawing and log with the example's expected outputs.
#
# For each folder examples/NAME/ that holds a session.json: plays it on the
# folder's drawing.json (or an empty drawing when there is none) into
# OUT_DIR/NAME.json, .svg and .log; then plays session-2.json, session-3.json
# ... in turn, each on the drawing the one before saved, into NAME-2, NAME-3 ...
# A session went well when velmora exits 0 (not 2, a plug-in fault, nor 3, a
# session problem), its log records no plug-in fault,
# and its drawing and log equal examples/NAME/expected/NAME[-N].json and .log
# (in the log, the source, build and out folders read <root>, <build> and
# <out>, so the outputs do not depend on where the project lies), and so do
# its pictures: the plan view NAME.svg, the view before NAME.before.svg, and
# NAME.iso.svg and the dialog views where the session made them. A picture
# of 64 KB or more is stored as its digest (NAME.svg.digest), and a
# difference from it is named by velmora compare-picture.
#
# --update rewrites the expected outputs from this run instead of comparing:
# for a change whose new outputs were reviewed (git diff examples/*/expected).
# --brief names the sessions whose outputs differ without showing how.
# Every example is played even when one fails. Exit status: 0 when every
# session played and equals its expected outputs, 1 when a session could not
# be played (or nothing could be), 3 when all played but some differ.
set -uo pipefail
usage="usage: scripts/run-examples.sh [--update | --brief] BUILD_DIR OUT_DIR"
update=0
brief=0
case "${1:-}" in
  --update) update=1; shift ;;
  --brief) brief=1; shift ;;
esac
build=${1:?$usage}
out=${2:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
velmora="$build/velmora"
if [ ! -x "$velmora" ]; then
  echo "run-examples: $velmora is missing; build first (cmake --build $build)" >&2
  exit 1
fi
mkdir -p "$out" || exit 1
# Both folders absolute before anything is played: a chained session names the
# drawing it starts from, and its log must read the same whether the folders
# were given relative or absolute.
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)
velmora="$build/velmora"
build_abs=$build
# Pictures from this size on are stored as digests.
digest_from=65536
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
out_abs=$out

if [ $update -eq 1 ]; then
  rm -rf "$root"/examples/*/expected
fi

# The log with the folders it names replaced by their placeholders; the
# longest (innermost) folder first, so a build or out folder inside the
# source folder keeps its own name. Each folder in its given and its physical
# form (a folder reached through a link may be named either way). The sed
# script is made once, for every log and picture.
normalise_script=$(
  pairs=("$build_abs" "<build>" "$out_abs" "<out>" "$root" "<root>"
         "$(cd "$build_abs" && pwd -P)" "<build>" "$(cd "$out_abs" && pwd -P)" "<out>"
         "$(cd "$root" && pwd -P)" "<root>")
  for i in $(for i in 0 2 4 6 8 10; do echo "${#pairs[$i]} $i"; done | sort -rn | cut -d' ' -f2); do
    printf 's|%s|%s|g;' "$(printf '%s' "${pairs[$i]}" | sed 's/[][\.*^$|]/\\&/g')" "${pairs[$((i + 1))]}"
  done
)
normalised_log() {  # LOG
  sed "$normalise_script" "$1"
}

# The pictures the session NAME made, by file name: the plan and before
# views, the isometric view when there is one, and the dialog views its log names.
pictures_of() {  # NAME
  local name=$1
  echo "$name.svg"
  echo "$name.before.svg"
  [ -f "$out/$name.iso.svg" ] && echo "$name.iso.svg"
  sed -n 's/^dialog -\{0,1\}[0-9]* item -\{0,1\}[0-9]*: last drawing in \(.*\)$/\1/p' "$out/$name.log"
}

# Compares (or with --update stores) NAME's pictures; 0 when all equal.
check_pictures() {  # NAME EXPECTED_DIR
  local name=$1 expected=$2 ok=0 pic got made=" " stored base
  for pic in $(pictures_of "$name"); do
    made+="$pic "
    got="$scratch/$pic"
    if [ ! -f "$out/$pic" ]; then
      echo "  $name: the picture $pic was not written" >&2
      ok=1
      continue
    fi
    normalised_log "$out/$pic" >"$got"
    if [ $update -eq 1 ]; then
      if [ "$(wc -c <"$got")" -ge $digest_from ]; then
        "$velmora" compare-picture --digest "$got" >"$expected/$pic.digest" || ok=1
      else
        cp "$got" "$expected/$pic"
      fi
      continue
    fi
    local want="$expected/$pic" report="$scratch/report" status=0
    if [ -f "$want" ]; then
      cmp -s "$want" "$got" && continue
      "$velmora" compare-picture "$want" "$got" >"$report" 2>&1
    elif [ -f "$want.digest" ]; then
      "$velmora" compare-picture "$want.digest" "$got" >"$report" 2>&1
      status=$?
      [ $status -eq 0 ] && continue
    else
      echo "  $name: no expected picture $pic ($want); review the output and run scripts/run-examples.sh --update" >&2
      ok=1
      continue
    fi
    ok=1
    if [ $brief -eq 1 ]; then
      echo "  $name: the picture $pic differs from the stored one" >&2
    else
      echo "  $name: the picture $pic differs from the stored one ($out/$pic):" >&2
      head -n 40 "$report" | sed 's/^/  /' >&2
    fi
  done
  # A picture stored for this session that it no longer makes.
  [ $update -eq 1 ] && return $ok
  for stored in "$expected/$name.svg" "$expected/$name".*.svg "$expected/$name"-dialog-*.svg \
                "$expected/$name".svg.digest "$expected/$name".*.svg.digest "$expected/$name"-dialog-*.svg.digest; do
    [ -f "$stored" ] || continue
    base=$(basename "$stored" .digest)
    case "$made" in
      *" $base "*) ;;
      *) echo "  $name: the stored picture $(basename "$stored") was not made" >&2
         ok=1 ;;
    esac
  done
  return $ok
}

played=0
failed=()
differ=()
seen=" "
# Compares (or with --update stores) NAME's drawing and log; 0 when equal.
check_expected() {  # NAME SESSION
  local name=$1 session=$2
  local expected
  seen+="$name "
  expected="$(dirname "$session")/expected"
  if [ $update -eq 1 ]; then
    mkdir -p "$expected"
    cp "$out/$name.json" "$expected/$name.json"
    normalised_log "$out/$name.log" >"$expected/$name.log"
    check_pictures "$name" "$expected"
    return
  fi
  local ok=0 what
  for what in json log; do
    local want="$expected/$name.$what"
    if [ ! -f "$want" ]; then
      echo "  $name: no expected $what ($want); review the output and run scripts/run-examples.sh --update" >&2
      ok=1
      continue
    fi
    local got="$out/$name.$what"
    if [ "$what" = log ]; then
      got="$out/$name.log.normalised"
      normalised_log "$out/$name.log" >"$got"
    fi
    if ! cmp -s "$want" "$got"; then
      if [ $brief -eq 1 ]; then
        echo "  $name: the $what differs from the stored one" >&2
      else
        echo "  $name: the $what differs from $want (first lines of the difference):" >&2
        diff -u "$want" "$got" | head -n 30 | sed 's/^/    /' >&2
      fi
      ok=1
    fi
  done
  check_pictures "$name" "$expected" || ok=1
  return $ok
}

play() {  # NAME SESSION [DRAWING]
  local name=$1 session=$2 drawing=${3:-}
  local args=(--session "$session" --out "$out" --name "$name" --quiet)
  [ -n "$drawing" ] && args+=(--drawing "$drawing")
  "$velmora" "${args[@]}"
  local status=$?
  local log="$out/$name.log"
  if [ $status -eq 0 ] && ! grep -q "FAULT:" "$log" && grep -q "^faults: 0," "$log"; then
    played=$((played + 1))
    if ! check_expected "$name" "$session"; then
      differ+=("$name")
      return 0  # the chain goes on: the next session plays on this drawing
    fi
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

# An expected output whose session was not played is a difference too.
if [ $update -eq 0 ]; then
  for want in "$root"/examples/*/expected/*.json; do
    [ -f "$want" ] || continue
    name=$(basename "$want" .json)
    case "$seen" in
      *" $name "*) ;;
      *) echo "  $name: expected outputs in $(dirname "$want") but no such session was played" >&2
         differ+=("$name") ;;
    esac
  done
fi

echo "run-examples: played $played session(s) into $out"
if [ $update -eq 1 ]; then
  echo "run-examples: expected outputs rewritten in examples/*/expected; review them with git diff"
elif [ ${#differ[@]} -gt 0 ]; then
  echo "run-examples: ${#differ[@]} session(s) differ from the expected outputs: ${differ[*]}" >&2
  [ $brief -eq 1 ] ||
    echo "run-examples: if the change is intended, run scripts/run-examples.sh --update BUILD_DIR OUT_DIR and review git diff examples/*/expected" >&2
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "run-examples: failed: ${failed[*]}" >&2
  exit 1
fi
[ $played -gt 0 ] || exit 1
[ ${#differ[@]} -eq 0 ] || exit 3
exit 0
