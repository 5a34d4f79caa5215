# Sourced by the scripts that play the examples. walk_examples FN ROOT OUT
# calls FN NAME SESSION [DRAWING] for each folder examples/NAME/ holding a
# session.json (on the folder's drawing.json, when there is one), then for
# session-2.json, session-3.json ... as NAME-2, NAME-3 ..., each on the
# drawing the one before saved as OUT/NAME.json; a chain stops at the first
# call that returns non-zero. Names after OUT walk only those folders.
walk_examples() {
  local fn=$1 root=$2 out=$3 dir name drawing previous n
  shift 3
  local only=" $* "
  shopt -s nullglob
  for dir in "$root"/examples/*/; do
    dir=${dir%/}
    name=$(basename "$dir")
    [ -f "$dir/session.json" ] || continue
    [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
    drawing=""
    [ -f "$dir/drawing.json" ] && drawing="$dir/drawing.json"
    "$fn" "$name" "$dir/session.json" "$drawing" || continue
    previous="$out/$name.json"
    n=2
    while [ -f "$dir/session-$n.json" ]; do
      "$fn" "$name-$n" "$dir/session-$n.json" "$previous" || break
      previous="$out/$name-$n.json"
      n=$((n + 1))
    done
  done
}

# The sweeps' lists of known failures. known_patterns FILE NAME sets the
# caller's `patterns` to the texts of FILE's lines "NAME: text".
known_patterns() {
  local line
  patterns=()
  [ -f "$1" ] || return 0
  while IFS= read -r line; do
    case "$line" in "$2: "*) patterns+=("${line#"$2: "}") ;; esac
  done <"$1"
}

# sort_failures NAME REPORT KIND... prints REPORT, each failure line (one
# beginning "  KIND ") named after the example and marked KNOWN when it holds
# one of the caller's `patterns`; counts those in the caller's `known` and the
# others in its `new`.
sort_failures() {
  local name=$1 report=$2 line pattern kind failure
  shift 2
  while IFS= read -r line; do
    failure=0
    for kind in "$@"; do [[ "$line" == "  $kind "* ]] && failure=1; done
    if [ $failure -eq 0 ]; then
      echo "$line"
      continue
    fi
    for pattern in "${patterns[@]}"; do
      if [[ "$line" == *"$pattern"* ]]; then
        echo "  KNOWN $name:${line#  }" | cut -c1-240
        known=$((known + 1))
        continue 2
      fi
    done
    new=$((new + 1))
    echo "  $name:${line#  }"
  done <<<"$report"
}
