#!/usr/bin/env bash
# Installs the Debian packages the build needs (run as root on a fresh machine).
#   ./scripts/setup.sh        what ./scripts/main.sh needs: the compiler, CMake, the JSON, font and
#                             polygon libraries
#   ./scripts/setup.sh --dev  that and what the tests and the fuzzer need: GoogleTest, clang and
#                             its sanitizer and libFuzzer runtimes, Python 3 for the source checks,
#                             Chromium to open the picture index headless
# Packages already installed are left alone; nothing is fetched when all are there.
set -euo pipefail
runtime=(cmake make g++ nlohmann-json3-dev libfreetype-dev libpolyclipping-dev fonts-dejavu-core fonts-dejavu-extra)
developer=(libgtest-dev clang libclang-rt-dev python3 chromium)
# The runtime set needs nothing its packages only recommend; the developer set
# keeps clang's recommendations (llvm-symbolizer for readable sanitizer reports).
case "${1:-}" in
  "") pkgs=("${runtime[@]}"); recommends=(--no-install-recommends) ;;
  --dev) pkgs=("${runtime[@]}" "${developer[@]}"); recommends=() ;;
  *) echo "usage: scripts/setup.sh [--dev]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${recommends[@]}" "${missing[@]}"
fi
