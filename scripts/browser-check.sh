#!/usr/bin/env bash
# Opens the picture index of two sessions from the file system in headless
# Chromium, as a reader would, and checks that every picture on it loads.
#   scripts/browser-check.sh BUILD_DIR OUT_DIR
# Plays examples/beamshape (a dialog view) and examples/landform-hill (an
# isometric view) into OUT_DIR, then loads OUT_DIR/index.html in a frame of a
# small page beside it that counts the frame's images that did not load. The
# check then takes one picture away and must see exactly that one broken, so
# a browser that loads nothing cannot pass.
# Exit 0 when every picture loads, 1 when not, 77 (skipped) without Chromium.
set -uo pipefail
usage="usage: scripts/browser-check.sh BUILD_DIR OUT_DIR"
build=${1:?$usage}
out=${2:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "browser-check: skipped: Chromium is not installed (apt-get install chromium)"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
for name in beamshape landform-hill; do
  drawing=()
  [ -f "$root/examples/$name/drawing.json" ] && drawing=(--drawing "$root/examples/$name/drawing.json")
  if ! "$build/velmora" --quiet --plugins "$build/plugins" "${drawing[@]}" \
      --session "$root/examples/$name/session.json" --out "$out" >"$out/$name.stdout" 2>&1; then
    echo "browser-check: the $name session did not play:" >&2
    cat "$out/$name.stdout" >&2
    exit 1
  fi
done

# Pages opened from files may read one another only with file access allowed.
cat >"$out/browser-check.html" <<'EOF'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>browser check</title></head><body>
<iframe id="index" src="index.html" width="1200" height="900"></iframe>
<script>
document.getElementById('index').addEventListener('load', function () {
  var d = this.contentDocument, result = document.createElement('pre');
  result.id = 'result';
  if (!d) {
    result.textContent = 'unreadable';
  } else {
    var broken = [];
    for (var i = 0; i < d.images.length; ++i)
      if (!d.images[i].complete || d.images[i].naturalWidth === 0) broken.push(d.images[i].getAttribute('src'));
    result.textContent = 'images ' + d.images.length + ' broken ' + broken.length + (broken.length ? ': ' + broken.join(' ') : '');
  }
  document.body.appendChild(result);
});
</script>
</body></html>
EOF

# The result line the page wrote, or nothing.
look() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run \
    --allow-file-access-from-files --virtual-time-budget=10000 --user-data-dir="$out/profile" \
    --dump-dom "file://$out/browser-check.html" 2>"$out/browser.stderr" |
    sed -n 's|.*<pre id="result">\([^<]*\)</pre>.*|\1|p'
}

seen=$(look)
pictures=$(grep -o '<img src="[^"]*"' "$out/index.html" | wc -l)
if [ "$seen" != "images $pictures broken 0" ] || [ "$pictures" -eq 0 ]; then
  echo "browser-check: index.html shows $pictures picture(s); the browser saw: ${seen:-nothing}" >&2
  tail -5 "$out/browser.stderr" >&2
  exit 1
fi
gone=$(grep -o '<img src="[^"]*"' "$out/index.html" | head -1 | sed 's/<img src="\(.*\)"/\1/')
rm "$out/$gone"
seen=$(look)
if [ "$seen" != "images $pictures broken 1: $gone" ]; then
  echo "browser-check: with $gone taken away the browser saw: ${seen:-nothing}" >&2
  exit 1
fi
echo "browser-check: all $pictures pictures of index.html load in $("$browser" --version 2>/dev/null | head -1)"
