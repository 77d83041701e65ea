#!/usr/bin/env bash
# Configures and builds into build/ at the repository root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE="${CANTORRA_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
cmake --build build --parallel "$(nproc)"
