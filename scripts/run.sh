#!/usr/bin/env bash
# Installs what is missing, builds, and starts Cantorra Database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
program="$build/bin/cantorra-database"
bash "$root/scripts/deps.sh"

# A build folder this user cannot write to (another user's build) is started as it is when it is
# up to date, and never written to; otherwise the user is told in one line what to do.
writable() {
  [ -w "$build" ] && { [ ! -e "$build/.ninja_log" ] || [ -w "$build/.ninja_log" ]; }
}
if [ -d "$build" ] && ! writable; then
  owner="$(stat -c %U "$build")"
  # A dry run writes nothing; "no work to do" is ninja's word for up to date.
  state=""
  if [ -x "$program" ] && [ -f "$build/build.ninja" ] && command -v ninja >/dev/null; then
    state="$(ninja -C "$build" -n cantorra-database 2>/dev/null || true)"
  fi
  case "$state" in
  *"no work to do"*) exec "$program" ;;
  esac
  echo "build/ is $owner's and not up to date: run 'bash scripts/build.sh' as $owner, then this again." >&2
  exit 1
fi

bash "$root/scripts/build.sh"
exec "$program"
