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
fail() {
  echo "$1"
  exit 1
}
# The other user must reach the tree: the temporary folder when it can, else the system's.
tree=""
for parent in "${TMPDIR:-/tmp}" /tmp /var/tmp; do
  tree=$(mktemp -d -p "$parent" 2>/dev/null) || continue
  chmod 755 "$tree"
  runuser -u nobody -- test -x "$tree" && break
  rm -rf "$tree"
  tree=""
done
if [ -z "$tree" ]; then
  echo "no temporary folder that user nobody can enter (TMPDIR is ${TMPDIR:-not set}, /tmp, /var/tmp)"
  exit 77
fi
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/src"
cp "$repo/scripts/run.sh" "$repo/scripts/build.sh" "$tree/scripts/"
# The packages are the machine's: nothing to install here.
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/deps.sh"
# The repository's own resource rules over a few resources of each kind.
for d in Language Skins Views Help icons; do mkdir -p "$tree/resources/$d" && touch "$tree/resources/$d/.keep"; done
cp "$repo/resources/CMakeLists.txt" "$tree/resources/"
echo '<p>help</p>' >"$tree/resources/Help/contents.html"
echo '[Options]' >"$tree/resources/options.ini"
cat >"$tree/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(runscript C)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CANTORRA_RESOURCE_DIR ${CMAKE_BINARY_DIR}/share/cantorra-database)
add_executable(cantorra-database src/main.c)
add_subdirectory(resources)
add_dependencies(cantorra-database cantorra_resources)
END
printf '#include <stdio.h>\nint main(void) { puts("started"); return 0; }\n' >"$tree/src/main.c"
(cd "$tree" && bash scripts/build.sh >/dev/null 2>&1) || fail "the small tree did not build"
[ -f "$tree/build/CMakeFiles/VerifyGlobs.cmake" ] || fail "the small tree has no re-checked glob"
chmod -R a+rX "$tree"
# The other user's own temporary folder: the runner's may be closed to them.
mkdir -m 1777 "$tree/tmp"
asnobody() { runuser -u nobody -- env TMPDIR="$tree/tmp" bash "$tree/scripts/run.sh"; }

listing() { (cd "$tree/build" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
said=$(asnobody 2>&1)
[ "$(printf '%s\n' "$said" | tail -n 1)" = "started" ] || fail "an up-to-date build did not start: $said"
[ "$(listing)" = "$before" ] || fail "the build folder was written to"

# Each change since root's build (dated later, whatever the file system's clock steps) makes the
# build out of date: a source, a new resource the glob finds, the build description. Each is
# undone before the next.
later() { touch -d "@$(($(date +%s) + 60))" "$1"; }
refused() {
  said=$(asnobody 2>&1) && fail "$1: an out-of-date build started: $said"
  [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "$1: not one line: $said"
  case "$said" in
  *"scripts/build.sh"*"root"* | *"root"*"scripts/build.sh"*) ;;
  *) fail "$1: does not say what to do: $said" ;;
  esac
  [ "$(listing)" = "$before" ] || fail "$1: the build folder was written to"
}
cp -p "$tree/src/main.c" "$tree/main.c.kept"
echo '/* changed */' >>"$tree/src/main.c"
later "$tree/src/main.c"
refused "a changed source"
cp -p "$tree/main.c.kept" "$tree/src/main.c"

echo '<p>more</p>' >"$tree/resources/Help/more.html"
chmod a+r "$tree/resources/Help/more.html"
refused "a new resource"
rm "$tree/resources/Help/more.html"

cp -p "$tree/CMakeLists.txt" "$tree/CMakeLists.txt.kept"
echo '# changed' >>"$tree/CMakeLists.txt"
later "$tree/CMakeLists.txt"
refused "a changed CMakeLists.txt"
echo "ok"
