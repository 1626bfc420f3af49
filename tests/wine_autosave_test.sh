#!/usr/bin/env bash
# The Windows window's autosave under Wine in a real X server (Xvfb), with a Wine prefix of its
# own: two windows in one folder (the second saves under a name of its own and leaves the
# first one's autosave alone), the end of the session (Wine's wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION, as a logoff does) saving the pool, a screenshot that
# cannot be written saying why, and a recording named with a dot at its end, which Windows
# would drop, or named as the autosave or a slot's pool, refused with one line.
# The second window as the X server shows it is left in the output folder.
#   wine_autosave_test.sh BRINEMERE_EXE LINUX_BRINEMERE_CLI OUTPUT_FOLDER
set -euo pipefail

app=$1
cli=$(realpath "$2")
out=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
title="Brinemere version 4.1"
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

program=brinemere.exe
screenshot_seconds=30
# Wine cannot pass a Unix signal to the program: it answers a request file instead (only one
# window runs whenever a screenshot is asked for).
ask_for_screenshot() { : >brinemere_screenshot.request; }
x_test_stop_more() { [ -d "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true; }
# shellcheck source-path=SCRIPTDIR source=x_test_lib.sh
source "$here/x_test_lib.sh"
x_test_begin "$wine"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
export BRINEMERE_AUTOSAVE_MS=86400000  # no autosave while the test runs, but those it asks for
start_xvfb 200 700
mkdir -p "$WINEPREFIX"
"$wineserver" -p600 </dev/null >/dev/null 2>&1 || fail "the Wine server did not start"
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot could not make the prefix"
mkdir "$work/pool"
cd "$work/pool"

pool_time() {  # pool_time FILE: the clock saved in a pool file, as the Linux brinemere-cli reads it
    "$cli" inspect "$1" >"$work/inspect.json" 2>/dev/null || return 1
    grep -o '"time":[0-9]*' "$work/inspect.json" | head -1 | cut -d: -f2
}

other_window() {  # a window of that title that is not $main_window
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -v -x "$main_window" | head -1) || true
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return 2
    return 1
}

start_window() {  # start_window LOG [ARGUMENTS...]: a window that is not $main_window
    local log=$1
    shift
    : >"$work/$log"
    "$wine" "$app" "$@" 2>>"$work/$log" &
    app_pid=$!
    ln -sf "$work/$log" "$work/app.log"
    wait_until 60 "the window to be mapped" other_window || fail "brinemere.exe exited at start"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
}

close_window() {  # close_window PID WINDOW: Alt+F4; sets status
    xdotool windowfocus --sync "$2" 2>/dev/null || xdotool windowfocus "$2"
    xdotool key alt+F4
    status=0
    wait "$1" || status=$?
}

has_line() { grep -q "$1" "$work/$2"; }
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# The yellow notice in the lower left corner of a window, as the X server shows it (the screen
# widens the buffer's 5-bit channels).
notice_on_screen() {  # notice_on_screen WINDOW PICTURE
    python3 "$here/x_window_capture.py" "$1" "$2" >/dev/null 2>&1 || return 1
    python3 -c "
import sys
sys.path.insert(0, sys.argv[1])
from png_region_differs import read_rgb_png
width, height, rows = read_rgb_png(sys.argv[2])
yellow = sum(1 for y in range(int(height * 0.8), height) for x in range(int(width * 0.8))
             if rows[y][3 * x] >= 240 and rows[y][3 * x + 1] >= 240 and rows[y][3 * x + 2] <= 16)
sys.exit(0 if yellow > 50 else 1)" "$here" "$2"
}

# --- Two windows in one folder ------------------------------------------------------------------
main_window=none
start_window first.log
first_pid=$app_pid
first_window=$window
wait_frames 20
close_window "$first_pid" "$first_window"
[ "$status" -eq 0 ] || fail "the first window exited with $status"
pool_time recent_pool_version_4.brm >/dev/null || fail "the first window left no autosave"
start_window first.log
first_pid=$app_pid
first_window=$window
wait_frames 5
has_line "another window" first.log && fail "the first window thinks the autosave is another's"
before=$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)
main_window=$first_window
start_window second.log
second_pid=$app_pid
second_window=$window
wait_until 30 "the second window's notice" has_line "belongs to another window" second.log
has_line "recent_pool_version_4.brm belongs to another window (process [0-9]*).*recent_pool_version_4-2.brm" \
    second.log || fail "the second window did not say where it saves: $(cat "$work/second.log")"
wait_until 30 "the second window's notice on the screen" notice_on_screen "$second_window" second.png
notice_on_screen "$first_window" first.png && fail "the first window shows a notice"
cp second.png "$out/wine_autosave_second_window.png"
close_window "$second_pid" "$second_window"
[ "$status" -eq 0 ] || fail "the second window exited with $status"
has_line "the pool was saved as recent_pool_version_4-2.brm" second.log ||
    fail "the second window did not name its save at exit"
pool_time recent_pool_version_4-2.brm >/dev/null || fail "recent_pool_version_4-2.brm cannot be loaded"
grep -q '"families":{"count"' "$work/inspect.json" || fail "recent_pool_version_4-2.brm has no families"
[ "$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)" = "$before" ] ||
    fail "the second window wrote the first one's autosave"

# --- A recording named with a dot at its end is refused -----------------------------------------
main_window=$first_window
"$wine" "$app" --record "dotted.session." 2>"$work/dotted.log" &
app_pid=$!
wait_until 30 "the refusal's message box" other_window || fail "brinemere.exe ended without a message box"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key Return
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -ne 0 ] || fail "a recording named dotted.session. was not refused"
[ "$(grep -c . "$work/dotted.log")" -eq 1 ] && has_line "Windows drops the dot" dotted.log ||
    fail "the refusal is not one line: $(cat "$work/dotted.log")"
ls dotted.session* >/dev/null 2>&1 && fail "the refused recording left $(ls dotted.session*)"

# --- A recording named as the autosave or a slot's pool is refused, the file left as it was -----
cp recent_pool_version_4.brm pool_2.brm
for kept in recent_pool_version_4.brm pool_2.brm; do
    before_refusal=$(sha1sum "$kept")
    "$wine" "$app" --record "$kept" 2>"$work/kept.log" &
    app_pid=$!
    wait_until 30 "the refusal's message box" other_window || fail "brinemere.exe ended without a message box"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key Return
    # A window that took the name would stay open: the wait for its end fails the test.
    wait_until 30 "brinemere.exe --record $kept to end" process_ended "$app_pid"
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 2 ] || fail "a recording named $kept ended with $status, not 2"
    [ "$(grep -c . "$work/kept.log")" -eq 1 ] && has_line "^brinemere: --record $kept is .*: give .* another name" kept.log ||
        fail "the refusal of --record $kept is not one line: $(cat "$work/kept.log")"
    [ "$(sha1sum "$kept")" = "$before_refusal" ] || fail "the refused recording changed $kept"
done
rm pool_2.brm

# --- The end of the session saves the pool ------------------------------------------------------
app_pid=$first_pid
window=$first_window
ln -sf "$work/first.log" "$work/app.log"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# A screenshot that cannot be written says why.
mkdir -p brinemere_screenshot.png/in-the-way
ask_for_screenshot
wait_until 30 "the failed screenshot's line" has_line "no screenshot written to brinemere_screenshot.png (.*[a-z])" first.log
shot_refusal=$(grep -o "no screenshot written.*" "$work/first.log" | head -1)
rm -rf brinemere_screenshot.png
xdotool key --delay 60 p Escape  # paused: the clock stands
wait_frames 5
screenshot
paused_time=$shot_time
"$wine" wineboot --end-session >"$work/end_session.log" 2>&1 || fail "wineboot --end-session failed"
status=0
wait "$first_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the window exited with $status at the end of the session"
[ "$(pool_time recent_pool_version_4.brm)" -eq "$paused_time" ] ||
    fail "at the session's end the autosave's clock is $(pool_time recent_pool_version_4.brm), the pool's was $paused_time"
[ -e recent_pool_version_4.brm.in-use ] && fail "the lock file stayed after the session ended"

echo "PASS: under Wine a second window saved as recent_pool_version_4-2.brm and left the first one's autosave;" \
    "the end of the session saved the pool at clock $paused_time; \"$shot_refusal\"; a recording named" \
    "dotted.session. was refused, and so were recordings named as the autosave and a slot's pool"
