#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# but only those that are missing, so a warm machine pays nothing.
set -euo pipefail

# python3: the build makes the table of HTML character references from its standard library.
# zlib1g-dev: the downloads inflate compressed replies themselves, within their cap.
# libglib2.0-dev: GObject, to give the GStreamer pipelines Qt Multimedia makes the clock of their sink.
BUILD_PKGS=(build-essential cmake ninja-build pkg-config python3
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev libgl-dev
  libsqlcipher-dev libicu-dev libfreeimage-dev libcdio-dev libcdio-paranoia-dev libiso9660-dev
  shared-mime-info zlib1g-dev libglib2.0-dev)
# fonts-wine: metric-compatible Tahoma and MS Sans Serif, the faces the windows were drawn for;
# xdg-utils: the launcher the desktop services use to open a file or address (Help > Index);
# adwaita-icon-theme: the icons of the toolbar and menus where the desktop has no theme.
RUN_PKGS=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  fonts-wine xdg-utils adwaita-icon-theme)
TEST_PKGS=(googletest libgtest-dev libgmock-dev ffmpeg lame flac vorbis-tools python3 python3-mutagen sox
  sqlcipher sqlite3 libtag1-dev clang libclang-rt-14-dev xvfb xauth)
# poppler-utils: pdftotext and pdfimages read back what the printing tests print to PDF.
TEST_PKGS+=(poppler-utils)
# openbox: a real window manager on the virtual display, whose title bars the message boxes must fit.
TEST_PKGS+=(openbox)
# libxtst6: the wait window's display test clicks through the X server's test extension.
TEST_PKGS+=(libxtst6)
# pulseaudio, pulseaudio-utils: a sound output of the tests' own (a null sink) for the playback
# tests that play on both media back ends and the CD sound with sound, as a listener's computer does.
TEST_PKGS+=(pulseaudio pulseaudio-utils)
# libxcb1-dev, libxcb-damage0-dev, xdotool: bench/realwindow drives the real program on the virtual
# display and watches its window's answers and the screen's changes from another client.
TEST_PKGS+=(libxcb1-dev libxcb-damage0-dev xdotool)

want=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}")
if [ "${1:-}" = "--test" ]; then want+=("${TEST_PKGS[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
