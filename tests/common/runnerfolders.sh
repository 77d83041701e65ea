#!/bin/sh
# Runs test programs with the runner's own folders (home, settings, data, cache, runtime) pointed
# at an empty folder, and fails when a program fails or leaves anything there (caches aside): a
# test works in scratch folders of its own.
#   runnerfolders.sh <program> <gtest filter> [<program> <gtest filter>]...
set -u
world=$(mktemp -d) || exit 1
log=$(mktemp) || exit 1
trap 'rm -rf "$world" "$log"' EXIT
mkdir -p "$world/home" "$world/config" "$world/data" "$world/cache" "$world/runtime"
chmod 700 "$world/runtime"
status=0
while [ $# -ge 2 ]; do
    if ! HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
        XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime" QT_QPA_PLATFORM=offscreen \
        "$1" --gtest_filter="$2" >"$log" 2>&1; then
        cat "$log"
        echo "$1 failed"
        status=1
    fi
    shift 2
done
left=$(find "$world" -mindepth 2 ! -path "$world/cache/*")
if [ -n "$left" ]; then
    echo "Left in the runner's folders:"
    echo "$left"
    status=1
fi
exit $status
