#!/usr/bin/env bash
# The real program in a real X server: under Xvfb, in a fresh working folder, start brinemere,
# click the Pool menu and "Froggies", use the keys, save to a pool slot through the Pool panel,
# stop with SIGTERM and check the saved files; a second start continues the clock, a third
# runs it faster after ']'. Pictures of the window's back buffer (the pool, the Pool panel, the
# Info panel, fast-forward) are left in the output folder.
#   app_window_test.sh BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
set -euo pipefail

app=$1
cli=$2
out=$3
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

start_app() {
    "$app" 2>>"$work/app.log" &
    app_pid=$!
    wait_until 20 "the window to be mapped" find_window || fail "brinemere exited at start"
    [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "wrong window title"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
    [ "$width" -eq 484 ] && [ "$height" -eq 461 ] || fail "client area ${width}x${height}, expected 484x461"
    wait_frames 3
}

stop_app() {  # stop_app SIGNAL [EXPECTED_STATUS]
    kill -"$1" "$app_pid"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq "${2:-0}" ] || fail "brinemere exited with $status after SIG$1"
}

# wait_for_time T: until the pool's clock has reached T.
wait_for_time() {
    for _ in $(seq 600); do
        screenshot
        [ "$shot_time" -ge "$1" ] && return 0
        sleep 0.05
    done
    fail "the pool's clock stands at $shot_time after 30 s, waiting for $1"
}

pool_time() {  # pool_time FILE: the clock saved in a pool file, checked by brinemere-cli
    "$cli" inspect "$1" >"$work/inspect.json" || fail "brinemere-cli cannot load $1"
    grep -o '"time":[0-9]*' "$work/inspect.json" | head -1 | cut -d: -f2
}

pool_size() {  # the microscope's size saved in a pool file
    "$cli" inspect "$1" | grep -o '"size":[0-9.]*' | tail -1 | cut -d: -f2
}

OPENING=7  # a panel answers clicks from its seventh frame on

# Button centres in panel coordinates: the menu bar's "Pool", the Pool panel's "Froggies",
# save slot 1 and "OK".
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)
SAVE_SLOT_1=(0.421 0.480)
POOL_OK=(0.290 0.265)

start_app
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 60
screenshot running.png
press_keys minus minus minus minus minus minus minus minus
wait_frames 30  # the microscope glides to its new size
screenshot pool_alone.png

# A panel covers the pool where it lies: most of its rectangle differs from the pool alone.
panel_covers() {  # panel_covers PICTURE NAME: the Pool and Info panels' rectangle
    python3 "$here/png_region_differs.py" "$1" pool_alone.png 0.1 0.1 0.9 0.9 0.8 >"$work/share" ||
        fail "the $2 panel does not show in $1 ($(cat "$work/share"))"
}

# Save to slot 1 through the Pool panel; the OK closes the panel and runs the pool again.
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
screenshot pool_panel.png
panel_covers pool_panel.png Pool
click_at "${SAVE_SLOT_1[@]}"
click_at "${POOL_OK[@]}"
[ -f pool_1.brm ] || fail "the Pool panel did not save pool_1.brm"
slot_time=$(pool_time pool_1.brm)
slot_size=$(pool_size pool_1.brm)
awk -v s="$slot_size" 'BEGIN { exit !(s > 600) }' || fail "zooming out with '-' left the view at $slot_size"
# F1 opens the Info panel (and pauses).
press_keys F1
wait_frames "$OPENING"
screenshot info_panel.png
panel_covers info_panel.png Info
# P pauses with the Pool panel; Esc closes it and leaves the pool paused: frames are drawn, the
# clock stands.
press_keys p Escape
screenshot
paused_time=$shot_time
wait_frames 30
[ "$shot_time" -eq "$paused_time" ] || fail "the pool ran on while paused ($paused_time to $shot_time)"
stop_app TERM
[ -f recent_pool_version_4.brm ] || fail "no recent_pool_version_4.brm after SIGTERM"
first_time=$(pool_time recent_pool_version_4.brm)
[ "$first_time" -eq "$paused_time" ] || fail "autosave at time $first_time, the paused pool's clock was $paused_time"
[ "$first_time" -ge "$slot_time" ] || fail "autosave time $first_time before the slot's $slot_time"
[ "$first_time" -ge 60 ] || fail "too few frames after the fresh start ($first_time)"
[ "$(png_size running.png)" = "484x461" ] || fail "screenshot of $(png_size running.png), not the client area"
cp running.png "$out/app_window_screenshot.png"
cp pool_alone.png "$out/app_pool_alone.png"
cp pool_panel.png "$out/app_pool_panel.png"
cp info_panel.png "$out/app_info_panel.png"

# A second start goes on from the saved pool and its clock; a new window size gets a new back
# buffer; Ctrl-C saves like SIGTERM.
start_app
[ "$shot_time" -ge "$first_time" ] || fail "the second start did not load the saved clock ($first_time, then $shot_time)"
xdotool windowsize "$window" 640 500
resized_to() {
    screenshot resized.png
    [ "$(png_size resized.png)" = "$1" ]
}
wait_until 20 "the back buffer to be 640x500" resized_to 640x500
stop_app INT
second_time=$(pool_time recent_pool_version_4.brm)
[ "$second_time" -gt "$first_time" ] || fail "the second start did not continue the clock ($first_time, then $second_time)"

# Fast-forward: every start begins at 1x, one simulation frame per drawn frame; after ']' three
# times (8x) eight. Counted between two screenshots, so a busy machine changes nothing.
clock_per_drawn_frame() {  # sets ratio_frames and ratio_ticks over the next N drawn frames
    screenshot
    local t0=$shot_time d0=$shot_drawn
    wait_frames "$1"
    ratio_frames=$((shot_drawn - d0))
    ratio_ticks=$((shot_time - t0))
}
start_app
clock_per_drawn_frame 20
[ "$ratio_ticks" -eq "$ratio_frames" ] ||
    fail "at 1x the clock ran $ratio_ticks ticks in $ratio_frames drawn frames"
slow_ticks="$ratio_ticks ticks in $ratio_frames drawn frames"
press_keys bracketright bracketright bracketright
clock_per_drawn_frame 20
[ "$ratio_ticks" -eq $((8 * ratio_frames)) ] ||
    fail "after ']' three times the clock ran $ratio_ticks ticks in $ratio_frames drawn frames, not 8 each"
fast_ticks="$ratio_ticks ticks in $ratio_frames drawn frames"
screenshot fast.png
stop_app TERM
cp fast.png "$out/app_fast_forward.png"

# A save that fails at exit is reported, never silent.
start_app
mv recent_pool_version_4.brm kept.brm
mkdir -p recent_pool_version_4.brm/in-the-way
: >"$work/app.log"
stop_app TERM 1
grep -q "could not be saved" "$work/app.log" || fail "a failed save at exit was not reported"

echo "PASS: slot saved at time $slot_time, first run ended at $first_time, second at $second_time;" \
    "at 1x $slow_ticks, at 8x $fast_ticks; screenshots in $out/app_*.png"
