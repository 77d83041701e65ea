#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then runs each fuzz
# target briefly when clang is present. Any failure or crash fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh --test
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# A test that does not end within the limit fails with its name and output, where it would hold the
# whole run; the longest test takes a few minutes on a loaded machine.
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 1500)
if command -v clang++ >/dev/null; then
  bash scripts/fuzz.sh "${CANTORRA_FUZZ_SECONDS:-20}"
else
  echo "clang not found: fuzz targets skipped"
fi
