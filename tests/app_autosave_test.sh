#!/usr/bin/env bash
# Nothing of the pool is lost however the real window ends, under Xvfb: each signal that would
# end it saves first (SIGPIPE ends nothing); the autosaves while it runs survive kill -9, and a
# fresh start is saved at once; a second window in the same folder saves under a name of its own
# and leaves the first one's autosave alone; an unreadable autosave is left as it is with its
# families; and the X server going away saves the pool too.
# It leaves the second window's and the unreadable autosave's pictures in the output folder.
#   app_autosave_test.sh BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
set -euo pipefail

app=$(realpath "$1")
cli=$(realpath "$2")
out=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
title="Brinemere version 4.1"

program=brinemere
ask_for_screenshot() { kill -USR1 "$app_pid"; }
# shellcheck source-path=SCRIPTDIR source=x_test_lib.sh
source "$here/x_test_lib.sh"
x_test_begin
start_xvfb 200 700
mkdir "$work/pool"
cd "$work/pool"

OPENING=7  # a panel answers clicks from its seventh frame on
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)
A_DAY=86400000  # milliseconds between autosaves: none while the test runs

mapped_window_of_pid() {  # 0 once the window of $app_pid is mapped
    window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$title\$" 2>/dev/null | head -1) || true
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return 2
    return 1
}

# start_window LOG [COMMAND PREFIX...]: a window of its own, its stderr in $work/LOG; the
# screenshots of x_test_lib.sh read that log.
start_window() {
    local log=$1
    shift
    : >"$work/$log"
    "$@" "$app" 2>>"$work/$log" &
    app_pid=$!
    ln -sf "$work/$log" "$work/app.log"
    wait_until 20 "the window to be mapped" mapped_window_of_pid || fail "brinemere exited at start"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
    wait_frames 3
}

use_window() {  # use_window PID WINDOW LOG: the window the next screenshots and keys go to
    app_pid=$1
    window=$2
    ln -sf "$work/$3" "$work/app.log"
}

end_window() {  # end_window SIGNAL [EXPECTED_STATUS]
    kill -"$1" "$app_pid"
    local status=0
    { wait "$app_pid"; } 2>/dev/null || status=$?
    app_pid=""
    [ "$1" = KILL ] && return 0
    [ "$status" -eq "${2:-0}" ] || fail "brinemere exited with $status after SIG$1"
}

pause_and_read_clock() {  # P pauses, Esc closes the panel: the clock stands at $shot_time
    press_keys p Escape
    screenshot
}

pool_time() {  # pool_time FILE: the clock saved in a pool file, as brinemere-cli reads it
    "$cli" inspect "$1" >"$work/inspect.json" 2>/dev/null || return 1
    grep -o '"time":[0-9]*' "$work/inspect.json" | head -1 | cut -d: -f2
}

has_families() {
    grep -q '"families":{"count"' "$work/inspect.json"
}

time_at_least() {  # time_at_least FILE T: FILE holds a pool whose clock is T or later
    local t
    t=$(pool_time "$1") || return 1
    [ "$t" -ge "$2" ]
}

time_below() {
    local t
    t=$(pool_time "$1") || return 1
    [ "$t" -lt "$2" ]
}

# Yellow pixels of the notice in the lower left corner of a screenshot.
notice_shown() {
    python3 -c "
import sys
sys.path.insert(0, sys.argv[1])
from png_region_differs import read_rgb_png
width, height, rows = read_rgb_png(sys.argv[2])
yellow = sum(1 for y in range(int(height * 0.8), height) for x in range(int(width * 0.8))
             if rows[y][3 * x:3 * x + 3] == bytes((255, 255, 0)))
sys.exit(0 if yellow > 50 else 1)" "$here" "$1"
}

# --- Every signal that would end the window saves the pool first -------------------------------
signals="HUP QUIT ALRM USR2 VTALRM XFSZ"
for signal in $signals; do
    start_window signal.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
    wait_frames 5
    pause_and_read_clock
    end_window "$signal"
    [ "$(pool_time recent_pool_version_4.brm)" -eq "$shot_time" ] ||
        fail "after SIG$signal the autosave's clock is $(pool_time recent_pool_version_4.brm), the pool's was $shot_time"
done
signal_time=$shot_time
# A broken pipe on stderr ends nothing. A screenshot that cannot be written says why.
start_window signal.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
kill -PIPE "$app_pid"
wait_frames 5
mkdir -p brinemere_screenshot.png/in-the-way
kill -USR1 "$app_pid"
wait_until 20 "the failed screenshot's line" grep -q "no screenshot written to .*(Is a directory)" "$work/signal.log"
rm -rf brinemere_screenshot.png
end_window TERM
# An interval that is no number of milliseconds is refused in one line.
status=0
BRINEMERE_AUTOSAVE_MS=soon "$app" 2>"$work/refusal.log" || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/refusal.log")" -eq 1 ] ||
    fail "BRINEMERE_AUTOSAVE_MS=soon gave status $status: $(cat "$work/refusal.log")"

# --- Autosaves while frames run: kill -9 costs at most one interval; a fresh start saves at once -
mkdir "$work/crash"
cd "$work/crash"
start_window crash.log env BRINEMERE_AUTOSAVE_MS=300
wait_until 60 "an autosave of clock 100 or later" time_at_least recent_pool_version_4.brm 100
end_window KILL
crash_time=$(pool_time recent_pool_version_4.brm) || fail "the autosave left by kill -9 cannot be loaded"
has_families || fail "the autosave left by kill -9 has no families"
[ -f recent_pool_version_4.brm.in-use ] || fail "kill -9 left no lock file behind to take over"
start_window crash.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
grep -q "another window" "$work/crash.log" && fail "the lock of the killed window was not taken over"
screenshot
[ "$shot_time" -ge "$crash_time" ] || fail "the start after kill -9 is at clock $shot_time, before $crash_time"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_until 20 "the fresh start's autosave" time_below recent_pool_version_4.brm 100
end_window KILL
fresh_time=$(pool_time recent_pool_version_4.brm)

# --- Two windows in one folder ------------------------------------------------------------------
cd "$work/pool"
start_window first.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
first_pid=$app_pid
first_window=$window
grep -q "another window" "$work/first.log" && fail "the first window thinks the autosave is another's"
screenshot first.png
notice_shown first.png && fail "the first window shows a notice"
start_window second.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
second_pid=$app_pid
grep -q "recent_pool_version_4.brm belongs to another window (process $first_pid).*recent_pool_version_4-2.brm" \
    "$work/second.log" || fail "the second window did not say where it saves"
screenshot second.png
cp second.png "$out/app_autosave_second_window.png"
notice_shown second.png || fail "the second window does not show where it saves"
pause_and_read_clock
second_time=$shot_time
use_window "$first_pid" "$first_window" first.log
pause_and_read_clock
first_time=$shot_time
before=$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)
use_window "$second_pid" "$window" second.log
end_window TERM
grep -q "the pool was saved as recent_pool_version_4-2.brm" "$work/second.log" ||
    fail "the second window did not name its save at exit"
[ "$(pool_time recent_pool_version_4-2.brm)" -eq "$second_time" ] || fail "recent_pool_version_4-2.brm is not the second window's pool"
has_families || fail "recent_pool_version_4-2.brm has no families"
[ "$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)" = "$before" ] ||
    fail "the second window wrote the first one's autosave"
# The next name that is free.
start_window third.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
grep -q "saves its pool as recent_pool_version_4-3.brm" "$work/third.log" || fail "a third window did not pick -3"
end_window TERM
use_window "$first_pid" "$first_window" first.log
end_window TERM
[ "$(pool_time recent_pool_version_4.brm)" -eq "$first_time" ] || fail "the first window's autosave is not its pool"
[ -e recent_pool_version_4.brm.in-use ] && fail "the lock file stayed after the window closed"

# --- An unreadable autosave is left as it is, with its families ---------------------------------
mkdir "$work/unreadable"
cp recent_pool_version_4.brm recent_pool_version_4.brm.families "$work/unreadable/"
cd "$work/unreadable"
chmod 000 recent_pool_version_4.brm
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # Root reads a file of mode 000: the window runs as nobody, in a folder it may write.
    command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run the window as another user"
    chmod 755 "$work"
    chmod 777 "$work/unreadable"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
sums=$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)
start_window unreadable.log "${as_user[@]}" env BRINEMERE_AUTOSAVE_MS=$A_DAY
grep -q "recent_pool_version_4.brm cannot be read (Permission denied).*recent_pool_version_4-2.brm" \
    "$work/unreadable.log" || fail "the window did not say that the autosave cannot be read"
screenshot unreadable.png
notice_shown unreadable.png || fail "the window does not show where it saves"
end_window TERM
[ "$(sha1sum recent_pool_version_4.brm recent_pool_version_4.brm.families)" = "$sums" ] ||
    fail "the unreadable autosave or its families changed"
ls ./*damaged* >/dev/null 2>&1 && fail "the unreadable autosave was set aside as damaged: $(ls ./*damaged*)"
pool_time recent_pool_version_4-2.brm >/dev/null || fail "the window's pool was not saved as recent_pool_version_4-2.brm"
cp unreadable.png "$out/app_autosave_unreadable.png"

# --- The X server goes away ---------------------------------------------------------------------
cd "$work/pool"
start_window display.log env BRINEMERE_AUTOSAVE_MS=$A_DAY
pause_and_read_clock
display_time=$shot_time
kill -KILL "$xvfb_pid"
status=0
{ wait "$app_pid"; } 2>/dev/null || status=$?
app_pid=""
xvfb_pid=""
[ "$status" -eq 1 ] || fail "the window exited with $status when the X server went away, not 1"
grep -q "the connection to the display is lost" "$work/display.log" || fail "the lost display was not reported"
[ "$(pool_time recent_pool_version_4.brm)" -eq "$display_time" ] ||
    fail "after the X server went away the autosave's clock is $(pool_time recent_pool_version_4.brm), not $display_time"

echo "PASS: SIG${signals// /, SIG} each saved the pool (the last at clock $signal_time), SIGPIPE ended nothing;" \
    "kill -9 after autosaves every 300 ms left clock $crash_time, a fresh start saved at once (clock $fresh_time);" \
    "a second window saved its clock $second_time as recent_pool_version_4-2.brm, a third picked -3, the first kept" \
    "its autosave (clock $first_time); an unreadable autosave was left with its families; the X server's end" \
    "saved clock $display_time; pictures in $out/app_autosave_*.png"
