#!/usr/bin/env bash
# realwindow.sh: grid_bench's figures of the long commands, measured on the real program as the
# user meets them. Starts a virtual display (Xvfb 1280x1024) with openbox, opens a copy of the
# given catalogue in the program (build/bin/cantorra-database) in scratch folders of its own, and
# drives each command through the menus and buttons with xdotool's keys and clicks. windowping
# (built beside the program) pings the main window every 2 ms from another client: the longest
# wait for an answer is the longest pause of the window's event loop, and the time of a command
# runs from its key or click to the screen's last change (DAMAGE) before the screen rests. The
# figures are printed in grid_bench's words, each with its target line and, where grid_bench
# has one, the baseline measured in the same run. The load average is printed at the start and
# the end; no process or scratch folder is left behind.
#
#   bench/realwindow/realwindow.sh [options] CATALOGUE
#     CATALOGUE   a keyed catalogue as grid_bench leaves one (grid_bench N --catalogue FILE
#                 --startup-only makes one; it carries the password a fresh program folder uses).
#                 Only a copy is opened.
#     --build DIR       the build folder (default: build/ of this checkout)
#     --display N       the virtual display's number (default 15)
#     --only a,b,...    the measures to run, of: compact saveas duplicates rename updatetracks
#                       rowchange massedit (default: all, in that order; massedit ticks its
#                       rows as rowchange does)
#     --shots DIR       keeps a screenshot of each step there
#     --tracks N        the catalogue's tracks, for the words of the figures (grid_bench's N)
#     --runs N          Rename Files' runs, each after its own fill of the full list; the best
#                       of each figure is printed (default 1)
#     --rows N          the rows ticked with Space and Down for the row change (default 10000); Massive Edit edits them
#     --quiet MS        a step has ended when the screen has not changed for MS ms and the
#                       window answers (default 3000; the steps before a measure wait three
#                       times as long, since work that yields without drawing looks quiet)
#     --keep            leaves the scratch folder (its path is printed)
# Needs Xvfb, openbox, xdotool and windowping (bench/realwindow; built where xcb is found).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/../../build"
display=15
only="compact,saveas,duplicates,rename,updatetracks,rowchange,massedit"
shots=""
keep=0
tracks=""
tick_rows=10000
rename_runs=1
quiet=3000
catalogue=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --tracks) tracks=$2; shift 2 ;;
    --rows) tick_rows=$2; shift 2 ;;
    --runs) rename_runs=$2; shift 2 ;;
    --quiet) quiet=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    *) catalogue=$1; shift ;;
  esac
done
prep_quiet=$((3 * quiet))
program="$build/bin/cantorra-database"
ping_tool="$build/bin/windowping"
if [ -z "$catalogue" ] || [ ! -f "$catalogue" ]; then
  echo "usage: $0 [options] CATALOGUE (see --help)" >&2
  exit 2
fi
for need in "$program" "$ping_tool"; do
  [ -x "$need" ] || { echo "realwindow: $need is not built" >&2; exit 2; }
done
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "realwindow: $tool is missing (scripts/deps.sh --test)" >&2; exit 2; }
done

scratch=$(mktemp -d /tmp/realwindow.XXXXXX)
pids=()
cleanup() {
  set +e
  if [ -n "${PING_PID:-}" ]; then echo quit >&"${PING[1]}" 2>/dev/null; fi
  # The program first (it saves as it ends), then what it ran on; each by its own id.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[i]}" 2>/dev/null
  done
  wait 2>/dev/null
  if [ "$keep" = 1 ]; then echo "scratch folder kept: $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load) ($(nproc) cores)"

# ---------------------------------------------------------------------------------------------
# The program's folders, with a copy of the catalogue as the one it opens.
mkdir -p "$scratch/home/Databases" "$scratch/config" "$scratch/data" "$scratch/user"
cp "$catalogue" "$scratch/home/Databases/music.mmf"
chmod u+w "$scratch/home/Databases/music.mmf"
tracks_note=$(du -m "$catalogue" | cut -f1)
export HOME="$scratch/user" CANTORRA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The settings open the copy (the password is the one a fresh program folder writes, as
# grid_bench's catalogue carries it).
mkdir -p "$XDG_CONFIG_HOME/Rozad"
printf '[Cantorra%%20Database]\nLastAccessDatabase=music.mmf\n' >"$XDG_CONFIG_HOME/Rozad/Cantorra Database.ini"
export CANTORRA_AUTO_ANSWER=yes CANTORRA_READY_FILE="$scratch/ready"
unset QT_QPA_PLATFORM
export DISPLAY=":$display"

# ---------------------------------------------------------------------------------------------
# The display and its window manager.
if [ -e "/tmp/.X11-unix/X$display" ]; then
  echo "realwindow: display :$display is in use (--display N)" >&2
  exit 2
fi
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
sleep 1

shot() {
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  import -window root "$shots/$1.png" 2>/dev/null || true
}

# ---------------------------------------------------------------------------------------------
# The program, as the user starts it.
started=$(date +%s.%N)
"$program" >"$scratch/program.out" 2>"$scratch/program.err" &
program_pid=$!
pids+=($program_pid)
for _ in $(seq 1200); do
  [ -f "$CANTORRA_READY_FILE" ] && break
  kill -0 "$program_pid" 2>/dev/null || { echo "realwindow: the program ended" >&2; cat "$scratch/program.err" >&2; exit 1; }
  sleep 0.1
done
[ -f "$CANTORRA_READY_FILE" ] || { echo "realwindow: the program did not start in 120 s" >&2; exit 1; }
main=$(xdotool search --all --sync --onlyvisible --pid "$program_pid" --name '^Cantorra Database v' | head -1)
printf 'start-up to the ready window: %.0f ms (display %s)\n' \
  "$(echo "($(date +%s.%N) - $started) * 1000" | bc)" "$DISPLAY"

coproc PING { "$ping_tool"; }
pings_to=${PING[1]}
pings_from=${PING[0]}
echo "window $main" >&"$pings_to"

# The figures of the interval since the last mark: "last change" and "longest pause".
said=""
ask() { # ask COMMAND: one answer line of windowping into $said
  echo "$1" >&"$pings_to"
  read -r -t 900 -u "$pings_from" said || said="(no answer)"
}
mark() { echo "mark $1" >&"$pings_to"; }
field() { # field NAME: the number after NAME in $said
  sed -n "s/.*$1 \\(-\\?[0-9]*\\).*/\\1/p" <<<"$said"
}
# Waits for the screen to rest QUIET ms (the window answering); LIMIT ms at most.
settle() {
  ask "settle ${1:-$quiet} ${2:-600000}"
  last=$(field "last change")
  pause=$(field "longest pause")
  case "$said" in settled*) return 0 ;; *) return 1 ;; esac
}
# Waits until the program has printed a message line matching PATTERN (after line FROM).
wait_message() {
  local pattern=$1 from=$2 limit=${3:-600}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if tail -n +"$((from + 1))" "$scratch/program.err" | grep -q -- "$pattern"; then return 0; fi
    sleep 0.01
  done
  return 1
}
messages() { wc -l <"$scratch/program.err"; }
# The newest shown window of the program with this title (--all: xdotool matches any one
# condition by default).
# (a window that goes while it is looked at is no error)
window_named() { { xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" 2>/dev/null || true; } | tail -1; }
click() { # click WINDOW X Y: a left click at X, Y of the window
  xdotool mousemove --window "$1" "$2" "$3" || return 0
  sleep 0.1
  xdotool click 1
}
wait_window() { # wait_window NAME [SECONDS]: its id once it is shown
  local end=$((SECONDS + ${2:-600})) w
  while [ $SECONDS -lt $end ]; do
    w=$(window_named "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.02
  done
  return 1
}
wait_gone() {
  local end=$((SECONDS + ${2:-600}))
  while [ $SECONDS -lt $end ]; do
    [ -z "$(window_named "$1")" ] && return 0
    sleep 0.02
  done
  return 1
}
close_window() { # close_window WINDOW TITLE: Alt+F4, as the user closes it
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key alt+F4
  wait_gone "$2" 60 || true
}
verdict() { if [ "$1" = 1 ]; then echo met; else echo "NOT met"; fi; }
le() { [ "$(echo "$1 <= $2" | bc)" = 1 ]; }

# The menus as the keyboard opens them: Alt, Right to the menu's title, Down opens it on its
# first entry; Up from there wraps to the last.
menu() { # menu TITLE-INDEX KEYS...: (0 File, 1 Database, 2 Edit, ..., 5 Tools)
  local title=$1 key
  shift
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  # A key at a time, with time for the menu to open (they come before the measure's mark).
  xdotool key alt
  sleep 0.2
  for ((i = 0; i < title; i++)); do xdotool key Right; sleep 0.1; done
  xdotool key Down
  sleep 0.4
  for key in "$@"; do xdotool key "$key"; sleep 0.15; done
  return 0
}

# Idle: what the window's loop and the screen do with nobody at it.
mark idle
sleep 2
ask report
echo "        idle for 2 s: longest pause $(field 'longest pause') ms, screen changes $(field changes)"
shot 00-started

# grid_bench holds a million tracks to 250 ms pauses, fewer to 100 ms (a million tracks' catalogue
# is about 630 MB); its words name the million ticked.
pause_limit=100
[ -n "$tracks" ] || { [ "$tracks_note" -ge 400 ] && tracks=1000000; } || tracks="$tracks_note MB catalogue's"
rows_note=$tracks
if [ "$tracks" = 1000000 ] || [ "$tracks_note" -ge 400 ]; then pause_limit=250; fi
[ "$tracks" = 1000000 ] && rows_note=million

want() { [[ ",$only," == *",$1,"* ]]; }

# ---------------------------------------------------------------------------------------------
if want compact; then
  size=$(du -m "$scratch/home/Databases/music.mmf" | cut -f1)
  from=$(messages)
  menu 1 Up Up # Database > Compact Database (the last but one)
  shot 10-compact-menu
  mark compact
  xdotool key Return
  if wait_message "MsgBox: .*Completed successfully" "$from" 1800 && settle $quiet; then
    echo "compact: $last ms, longest pause $pause ms ($size MB catalogue, now $(du -m "$scratch/home/Databases/music.mmf" | cut -f1) MB; \"Completed successfully.\")"
    echo "target compact, no pause over 250 ms: $(verdict "$(le "$pause" 250 && echo 1)")"
  else
    echo "compact: did not end with \"Completed successfully.\" ($(tail -n +"$((from + 1))" "$scratch/program.err" | grep MsgBox | tail -1))"
    echo "target compact, no pause over 250 ms: NOT met"
  fi
  shot 11-compact-done
fi

# ---------------------------------------------------------------------------------------------
if want saveas; then
  menu 0 Down Down Return # File > Save Database As
  if dialog=$(wait_window '^Save Database As$' 30); then
    sleep 0.3
    xdotool type --delay 20 "Saved copy"
    sleep 0.2
    shot 20-saveas-name
    mark saveas
    xdotool key Return
    if wait_gone '^Save Database As$' 60 && settle $quiet; then
      copy="$scratch/home/Databases/Saved copy.mmf"
      echo "save as: $last ms, longest pause $pause ms ($(du -m "$copy" 2>/dev/null | cut -f1) MB copied; the window's title: $(xdotool getwindowname "$main"))"
      echo "target save as, no pause over 250 ms: $(verdict "$(le "$pause" 250 && echo 1)")"
    else
      echo "save as: did not end"
      echo "target save as, no pause over 250 ms: NOT met"
    fi
  else
    echo "save as: the Save Database As window did not come up"
    echo "target save as, no pause over 250 ms: NOT met"
  fi
  shot 21-saveas-done
fi

# ---------------------------------------------------------------------------------------------
# Duplicate Files from the Tools menu, Check clicked: with the five criteria it comes with, with
# "Same File Size." alone, and with the five again; each from the click to the screen's rest.
if want duplicates; then
  menu 5 Return # Tools > Find Duplicate files
  if dup=$(wait_window '^Duplicate Files$' 60); then
    sleep 0.5
    longest=0
    # The criteria's boxes (Same File Name., Same Title., Same Artist., Same Album.) and Check, at
    # their places in the window (Check keeps 10 pixels from the right edge).
    dup_width=$(xdotool getwindowgeometry "$dup" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    toggle_four() { for at in "62 51" "354 51" "62 77" "208 77"; do click "$dup" $at; sleep 0.1; done; }
    for run in "all five criteria, the first Check" "Same File Size. alone" "all five criteria again"; do
      case "$run" in "Same File Size. alone" | "all five criteria again") toggle_four ;; esac
      shot "30-duplicates-$run-before"
      xdotool mousemove --window "$dup" $((dup_width - 95)) 25
      sleep 0.3
      mark duplicates
      xdotool click 1
      if settle $quiet 600000; then
        echo "        duplicate files in the window, $run: $last ms to the screen's last change, longest pause $pause ms"
        le "$pause" "$longest" || longest=$pause
      else
        echo "        duplicate files in the window, $run: the screen did not rest in 10 minutes"
        longest=999999
      fi
      shot "31-duplicates-$run-after"
    done
    echo "duplicate files in the window: longest pause $longest ms"
    echo "target duplicate files in the window, no pause over 100 ms: $(verdict "$(le "$longest" 100 && echo 1)")"
    close_window "$dup" '^Duplicate Files$'
  else
    echo "duplicate files in the window: the window did not come up"
    echo "target duplicate files in the window, no pause over 100 ms: NOT met"
  fi
fi

# ---------------------------------------------------------------------------------------------
# The tree's "Entire Database" (below its three lists of the newest tracks and those without an
# artist or album), at its place in the main window; "Last 200 tracks added" above it.
entire_at="101 145"
newest_at="101 94"
fill=""
full_list() { # the plain full list's fill, as the user asks for it in the tree: into $fill
  click "$main" $newest_at
  settle $prep_quiet 600000 || true
  mark fill
  click "$main" $entire_at
  if settle $quiet 600000; then fill=$last; else fill=""; fi
  fill_pause=$pause
}

# ---------------------------------------------------------------------------------------------
# Rename Files with every track of the full list ticked (Edit > Select All): to its window, its
# Preview with the first two parts of the name chosen, and Cancel; against the full list's fill
# taken just before. --runs repeats the three (fill, window, Preview) and keeps the best of each.
rename_once() { # one run: into $r_fill, $r_window, $r_preview, $r_longest; false if no window
  full_list
  r_fill=$fill
  r_longest=$fill_pause
  echo "        the full list's fill: ${fill:-?} ms, longest pause $fill_pause ms"
  menu 2 Return # Edit > Select All
  settle $prep_quiet 600000 || true
  shot 40-rename-ticked
  menu 5 Down Down # Tools > Rename Files
  from=$(messages)
  mark rename-window
  xdotool key Return
  local ren ok=0
  if ren=$(wait_window '^Rename Files$' 1800) && settle $quiet 1800000; then
    r_window=$last
    le "$pause" "$r_longest" || r_longest=$pause
    ren=$(wait_window '^Rename Files$' 60) # the window shown last by that name
    click "$ren" 72 53  # the name's first part
    click "$ren" 218 53 # and its second
    xdotool mousemove --window "$ren" 526 455
    sleep 0.3
    mark rename-preview
    xdotool click 1 # Preview
    settle $quiet 1800000 || true
    r_preview=$last
    le "$pause" "$r_longest" || r_longest=$pause
    shot 41-rename-preview
    xdotool mousemove --window "$ren" 747 455
    sleep 0.3
    mark rename-cancel
    xdotool click 1 # Cancel
    wait_gone '^Rename Files$' 600 || true
    settle $quiet 600000 || true
    le "$pause" "$r_longest" || r_longest=$pause
    echo "        rename files: window $r_window ms, preview $r_preview ms; closing with Cancel $last ms, longest pause $pause ms"
    said_here=$(tail -n +"$((from + 1))" "$scratch/program.err" | grep '^MsgBox' || true)
    [ -z "$said_here" ] || echo "        rename files: the program said: $said_here"
    ok=1
  fi
  menu 2 Down Return # Edit > Deselect All
  settle $prep_quiet 600000 || true
  [ "$ok" = 1 ]
}
least() { if [ -z "$1" ] || le "$2" "$1"; then echo "$2"; else echo "$1"; fi; }
ratio() { printf '%.2f' "$(echo "scale=4; $1 / $2" | bc)"; }
if want rename; then
  window="" preview="" best_fill="" longest=0 came=1
  for ((run = 1; run <= rename_runs; ++run)); do
    if ! rename_once; then came=0; break; fi
    [ -z "$r_fill" ] || best_fill=$(least "$best_fill" "$r_fill")
    window=$(least "$window" "$r_window")
    preview=$(least "$preview" "$r_preview")
    le "$r_longest" "$longest" || longest=$r_longest
  done
  if [ "$came" = 1 ]; then
    fill=$best_fill
    echo "rename files, the $rows_note ticked: window $window ms, preview $preview ms, longest pause $longest ms (the full list's fill $fill ms; best of $rename_runs)"
    # As grid_bench holds it: Preview as fast a row as the fill, the window (a fill of its own
    # list) to the pauses; the rename itself, which renames files, is not driven here.
    [ -z "$fill" ] || echo "rename files beside the full list's fill: window $(ratio "$window" "$fill")x, preview $(ratio "$preview" "$fill")x"
    ok=0
    [ -n "$fill" ] && le "$preview" "$fill" && le "$longest" "$pause_limit" && ok=1
    echo "target rename files: preview within the full list's fill ($fill ms), no pause over $pause_limit ms: $(verdict $ok)"
  else
    echo "rename files: the window did not come up"
    echo "target rename files: NOT met"
  fi
fi

# ---------------------------------------------------------------------------------------------
# Update Tracks from the Tools menu, its Check clicked: to the screen's rest (the catalogue's
# files are not on this machine: every track is listed missing).
if want updatetracks; then
  menu 5 Down Return # Tools > Check/Update Files Path.
  if upd=$(wait_window '^Update Tracks$' 120); then
    settle $prep_quiet 60000 || true
    upd=$(wait_window '^Update Tracks$' 60)
    upd_height=$(xdotool getwindowgeometry "$upd" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    xdotool mousemove --window "$upd" 65 $((upd_height - 30))
    sleep 0.3
    shot 50-updatetracks-before
    mark updatetracks
    xdotool click 1 # Check
    if settle $quiet 1800000; then
      echo "update tracks check: $last ms, longest pause $pause ms (the bare look at the paths is not measured here)"
      ok=0
      le "$last" 60000 && le "$pause" "$pause_limit" && ok=1
      echo "target update tracks check: under 60 s, no pause over $pause_limit ms: $(verdict $ok)"
    else
      echo "update tracks check: the screen did not rest in 30 minutes"
      echo "target update tracks check: NOT met"
    fi
    shot 51-updatetracks-after
    close_window "$upd" '^Update Tracks$'
  else
    echo "update tracks check: the window did not come up"
    echo "target update tracks check: NOT met"
  fi
fi

# ---------------------------------------------------------------------------------------------
# Space and Down over --rows rows of the full list, from its first row, as fast as xdotool types
# them: from the first key to the screen's last change (the side panels show the last row).
ticked=0
tick() { # Space and Down over $tick_rows rows from the list's first: the row change's figures
  [ -n "$fill" ] || full_list
  menu 2 Down Return # Edit > Deselect All
  settle $prep_quiet 600000 || true
  click "$main" 352 136 # the first row's title
  settle $prep_quiet 60000 || true
  keys=()
  for ((r = 0; r < tick_rows; r++)); do keys+=(space Down); done
  mark rowchange
  xdotool key --delay 0 "${keys[@]}"
  ask stamp
  typed=$said
  ticked=1
  settle $quiet 3600000
}
if want rowchange; then
  if tick; then
    echo "row change with side panels: $(echo "$last * 1000 / $tick_rows" | bc) us a row ($tick_rows rows ticked with Space and Down, $last ms to the screen's last change; xdotool typed them in $typed ms, which bounds the figure; longest pause $pause ms)"
    ok=0
    le "$(echo "$last * 1000 / $tick_rows" | bc)" 1000 && ok=1
    if [ $ok = 0 ] && le 1000 "$(echo "$typed * 1000 / $tick_rows" | bc)"; then
      echo "target 10,000 rows in under 10 s (1000 us a row): not measurable here (xdotool typed slower than that)"
    else
      echo "target 10,000 rows in under 10 s (1000 us a row): $(verdict $ok)"
    fi
  else
    echo "row change with side panels: the screen did not rest in an hour"
    echo "target 10,000 rows in under 10 s (1000 us a row): NOT met"
  fi
  shot 60-rowchange-after
fi

# ---------------------------------------------------------------------------------------------
# Massive Edit of the ticked rows: Edit > Mass Edit > [Album], a new album typed and Enter, to
# the screen's rest (the edit and the list read again), against the plain full list's fill of
# the same run (listing it again drops the ticks: it is measured before they are made).
if want massedit; then
  [ "$ticked" = 1 ] || tick || true
  menu 2 Up Up Up Up Up Up Up Up Right Down Down Return # Edit > Mass Edit > [Album]
  if edit=$(wait_window '^Massive Edit$' 120); then
    sleep 0.5
    xdotool type --delay 20 "Massive Edit 1"
    sleep 0.3
    shot 70-massedit-window
    mark massedit
    xdotool key Return # Update
    if settle $quiet 3600000; then
      echo "massive edit through the window, $tick_rows rows: $last ms, longest pause $pause ms, full list $fill ms"
      ok=0
      le "$last" "$(echo "1.5 * $fill" | bc)" && le "$pause" 250 && ok=1
      echo "target massive edit and its reload within 1.5x of a full list, no pause over 250 ms: $(verdict $ok)"
    else
      echo "massive edit through the window, $tick_rows rows: the screen did not rest in an hour"
      echo "target massive edit and its reload within 1.5x of a full list, no pause over 250 ms: NOT met"
    fi
    shot 71-massedit-after
  else
    echo "massive edit through the window, $tick_rows rows: the window did not come up"
    echo "target massive edit and its reload within 1.5x of a full list, no pause over 250 ms: NOT met"
  fi
fi

echo "load average at the end: $(load)"
