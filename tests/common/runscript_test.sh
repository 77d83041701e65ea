#!/bin/sh
# scripts/run.sh run by another user on a tree that root built: an up-to-date build starts
# without anything in it written to, and an out-of-date one is refused in one line that says
# what to do. A small tree of its own with the repository's run and build scripts.
#   runscript_test.sh <repository>
# Needs root (to run as another user), runuser, cmake and ninja; skipped (77) without them.
set -u
repo=$1
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null || ! command -v ninja >/dev/null ||
  ! command -v cmake >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "needs root, runuser, cmake and ninja"
  exit 77
fi
tree=$(mktemp -d) || exit 1
trap 'rm -rf "$tree"' EXIT
fail() {
  echo "$1"
  exit 1
}
mkdir -p "$tree/scripts" "$tree/src"
cp "$repo/scripts/run.sh" "$repo/scripts/build.sh" "$tree/scripts/"
# The packages are the machine's: nothing to install here.
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/deps.sh"
cat >"$tree/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(runscript C)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_executable(cantorra-database src/main.c)
END
printf '#include <stdio.h>\nint main(void) { puts("started"); return 0; }\n' >"$tree/src/main.c"
(cd "$tree" && bash scripts/build.sh >/dev/null 2>&1) || fail "the small tree did not build"
chmod -R a+rX "$tree"
chmod 755 "$tree"

listing() { (cd "$tree/build" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
said=$(runuser -u nobody -- bash "$tree/scripts/run.sh" 2>&1)
[ "$(printf '%s\n' "$said" | tail -n 1)" = "started" ] || fail "an up-to-date build did not start: $said"
[ "$(listing)" = "$before" ] || fail "the build folder was written to"

# A source changed since root's build (dated later, whatever the file system's clock steps).
echo '/* changed */' >>"$tree/src/main.c"
touch -d "@$(($(date +%s) + 60))" "$tree/src/main.c"
said=$(runuser -u nobody -- bash "$tree/scripts/run.sh" 2>&1) && fail "an out-of-date build started: $said"
[ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "not one line: $said"
case "$said" in
*"scripts/build.sh"*"root"* | *"root"*"scripts/build.sh"*) ;;
*) fail "does not say what to do: $said" ;;
esac
[ "$(listing)" = "$before" ] || fail "the build folder was written to"
echo "ok"
