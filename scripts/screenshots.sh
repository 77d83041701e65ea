#!/usr/bin/env bash
# Pictures of the windows as a new user meets them, taken under a virtual
# display: the main window (empty, after a scan, maximized), Add Music Files
# and every page of Edit Track. Usage: scripts/screenshots.sh [output folder]
# (default build/screenshots). Needs Xvfb and ffmpeg; builds app_screens.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/build/screenshots}")"
cmake --build "$here/build" --target app_screens cantorra_resources >/dev/null

scratch="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/music/Some Artist" "$out"
# A few tagged files to add.
for i in 1 2 3; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=$((300 + i * 100)):duration=1" \
    -metadata title="Song number $i with a long title" -metadata artist="Some Artist" \
    -metadata album="An Album Name" -metadata genre="Rock" -metadata track="$i" \
    "$scratch/music/Some Artist/0$i song.mp3"
done

# An audio CD image of three tracks (200, 185 and 240 s of silence; the BIN file is sparse).
truncate -s $(((200 + 185 + 240) * 75 * 2352)) "$scratch/disc.bin"
printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 03:20:00\n  TRACK 03 AUDIO\n    INDEX 01 06:25:00\n' >"$scratch/disc.cue"

# A display number nobody else uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$scratch/home" CANTORRA_HOME="$scratch/home/cantorra" \
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  CANTORRA_AUTO_ANSWER=yes CANTORRA_CD_IMAGES="$scratch/disc.cue" CANTORRA_SHOTS_DIR="$out" CANTORRA_SHOTS_MUSIC="$scratch/music" \
  timeout 120 "$here/build/bin/app_screens"
echo "Pictures in $out"
