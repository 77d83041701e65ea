#!/usr/bin/env bash
# Installs what is missing, builds, and starts Cantorra Database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
exec "$root/build/bin/cantorra-database"
