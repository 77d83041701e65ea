#!/usr/bin/env bash
# Pictures of the web look-ups' windows (the wait window during and after an
# album-cover run, the Edit Track window's artist-photo choice), taken under a
# virtual display with the sites served by a fixture server inside the
# program. Usage: scripts/webscreens.sh [output folder] (default
# build/webscreens). Needs Xvfb; builds web_screens.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/webscreens}")"
cmake --build "$here/build" --target web_screens cantorra_resources >/dev/null

scratch="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$out"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$scratch/home" CANTORRA_HOME="$scratch/home/cantorra" \
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  CANTORRA_AUTO_ANSWER=yes CANTORRA_SHOTS_DIR="$out" \
  timeout 120 "$here/build/bin/web_screens"
echo "Pictures in $out"
