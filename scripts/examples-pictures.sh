#!/usr/bin/env bash
# The examples' pictures are checked: in a copy of a few examples, each change
# a picture must not slip through is made to a stored picture in turn (a
# dashed pen drawn solid, an arc's sweep flipped, a label moved, an overlay
# line dropped, a run of a large picture's digest), and run-examples.sh must
# fail with exit 3 and name that picture. The digest comparison must also
# name the part of a large picture that changed.
#   scripts/examples-pictures.sh BUILD_DIR WORK_DIR
set -uo pipefail
usage="usage: scripts/examples-pictures.sh BUILD_DIR WORK_DIR"
build=$(cd "${1:?$usage}" && pwd) || exit 1
work=${2:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
copy="$work/root"
mkdir -p "$copy/examples" || exit 1
cp -r "$root/scripts" "$copy/"
# Wallstamp: walls with dashed pens, window swings and the tool's previews;
# Testmenu: a label; the site terrain: a picture stored as its digest.
for e in wallstamp testmenu landform-site; do cp -r "$root/examples/$e" "$copy/examples/"; done
out="$work/out"
run="$copy/scripts/run-examples.sh"
failures=0
fail() {
  echo "examples-pictures: $*" >&2
  failures=$((failures + 1))
}

# The stored outputs made afresh in the copy, then the same again: equal.
"$run" --update "$build" "$out" >/dev/null 2>&1 || { echo "examples-pictures: the copy's outputs could not be made" >&2; exit 1; }
"$run" --brief "$build" "$out" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; fail "a second run differs from the first"; }

# The first line at or after the line matching START that matches WANT.
line_of() {  # FILE START WANT
  awk -v start="$2" -v want="$3" 'on == 0 && $0 ~ start { on = 1 } on && $0 ~ want { print NR; exit }' "$1"
}

# Changes the stored picture with a sed script, runs, expects exit 3 naming
# the picture, and puts the picture back.
expect_caught() {  # WHY PICTURE SED_SCRIPT
  local why=$1 picture=$2 script=$3 stored
  stored=$(ls "$copy"/examples/*/expected/"$picture")
  cp "$stored" "$work/kept"
  sed -i "$script" "$stored"
  if cmp -s "$stored" "$work/kept"; then
    fail "$why: the change could not be made to $picture"
  else
    "$run" --brief "$build" "$out" >/dev/null 2>"$work/stderr"
    local status=$?
    if [ $status -ne 3 ]; then
      fail "$why: run-examples.sh exited $status, not 3"
    elif ! grep -q "the picture ${picture%.digest} differs" "$work/stderr"; then
      fail "$why: $picture not named:"
      cat "$work/stderr" >&2
    fi
  fi
  cp "$work/kept" "$stored"
}

pictures="$copy/examples/wallstamp/expected"
n=$(line_of "$pictures/wallstamp.svg" 'id="layer-' ' stroke-dasharray="')
expect_caught "a dashed pen drawn solid" wallstamp.svg "${n:-0}s/ stroke-dasharray=\"[^\"]*\"//"
n=$(line_of "$pictures/wallstamp.svg" 'id="layer-' 'A[-0-9.]+ [-0-9.]+ [-0-9.]+ [01] [01] ')
expect_caught "an arc's sweep flipped" wallstamp.svg \
  "${n:-0}{s/\(A[-0-9.]* [-0-9.]* [-0-9.]* [01] \)0 /\1X /;s/\(A[-0-9.]* [-0-9.]* [-0-9.]* [01] \)1 /\10 /;s/\(A[-0-9.]* [-0-9.]* [-0-9.]* [01] \)X /\11 /}"
n=$(line_of "$copy/examples/testmenu/expected/testmenu.svg" 'id="layer-' '<text x="')
expect_caught "a label moved" testmenu.svg "${n:-0}s/<text x=\"\(-\{0,1\}\)\([0-9]\)/<text x=\"\1\2\2/"
n=$(line_of "$pictures/wallstamp.svg" 'id="tool-previews"' '<path ')
expect_caught "an overlay line dropped" wallstamp.svg "${n:-0}d"
digest="$copy/examples/landform-site/expected/landform-site.svg.digest"
if [ -f "$digest" ]; then
  expect_caught "a run of a digest changed" landform-site.svg.digest '3s/ [0-9a-f]\{16\} / 0000000000000000 /'
  # The picture made, a layer's line dropped: the digest names the layer.
  made="$work/landform-site.svg"
  n=$(line_of "$out/landform-site.svg" 'id="layer-' '^  *<path ')
  sed "${n:-0}d" "$out/landform-site.svg" >"$made"
  report=$("$build/velmora" compare-picture "$digest" "$made")
  status=$?
  [ $status -eq 3 ] || fail "a dropped line against the digest: compare-picture exited $status, not 3"
  [[ "$report" == *"layer-"* ]] || fail "a dropped line against the digest: no layer named: $report"
else
  fail "landform-site.svg is not stored as a digest"
fi

if [ $failures -gt 0 ]; then
  echo "examples-pictures: $failures change(s) not caught" >&2
  exit 1
fi
echo "examples-pictures: every change caught"
