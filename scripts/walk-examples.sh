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
