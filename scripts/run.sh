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
  # A dry run writes nothing; "no work to do" is ninja's word for up to date. The build file
  # re-checks the resource folders' listings at every run, which a dry run always counts as
  # work: the listings are compared here instead (the check writes only on a difference, which
  # this user cannot), and the dry run reads a copy of the build file without that step, asking
  # for the build file itself too, so that a changed CMakeLists.txt still counts.
  state=""
  if [ -x "$program" ] && [ -f "$build/build.ninja" ] && command -v ninja >/dev/null; then
    globs="$build/CMakeFiles/VerifyGlobs.cmake"
    if [ ! -f "$globs" ] || { command -v cmake >/dev/null && [ -z "$(cmake -P "$globs" 2>&1)" ]; }; then
      manifest="$(mktemp 2>/dev/null || mktemp -p /tmp 2>/dev/null)" &&
        trap 'rm -f "$manifest"' EXIT &&
        sed -e '/^build build\.ninja: RERUN_CMAKE /s# [^ ]*/CMakeFiles/cmake\.verify_globs##' \
          "$build/build.ninja" >"$manifest" &&
        state="$(ninja -C "$build" -f "$manifest" -n build.ninja cantorra-database 2>/dev/null || true)"
      [ -n "${manifest:-}" ] && rm -f "$manifest"
      trap - EXIT
    fi
  fi
  case "$state" in
  *"no work to do"*) exec "$program" ;;
  esac
  echo "build/ is $owner's and not up to date: run 'bash scripts/build.sh' as $owner, then this again." >&2
  exit 1
fi

bash "$root/scripts/build.sh"
exec "$program"
