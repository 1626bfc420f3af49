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

for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (see the README)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"
    [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null && echo "  (the X server has stopped)"
    [ -f "$work/xvfb.log" ] && sed 's/^/  Xvfb: /' "$work/xvfb.log"
    exit 1
}

# A display number of its own, well away from the low numbers desktops and other test servers
# use: X's abstract sockets are shared by every server on the machine, even across chroots,
# so a number free by the lock files can still be taken. Xvfb writes it to fd 3 once it listens.
for _ in $(seq 20); do
    number=$((200 + RANDOM % 700))
    rm -f "$work/display"
    Xvfb ":$number" -displayfd 3 -screen 0 800x640x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] && break
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
mkdir "$work/pool"
cd "$work/pool"

window=""
width=0
height=0
launch_app() {  # launch_app: 0 once its window is mapped, 1 if the program exits first
    "$app" 2>>"$work/app.log" &
    app_pid=$!
    window=""
    # Only a mapped window takes the input focus the keys need.
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) || true
        [ -n "$window" ] && return 0
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 0
}

start_app() {
    # On a busy machine the X connection has been seen to fail once at start ("x11 not
    # available") while the server ran on; such a start is tried once more, and said so.
    if ! launch_app; then
        grep -q "no display to open a window on" "$work/app.log" && kill -0 "$xvfb_pid" 2>/dev/null ||
            fail "brinemere exited at start"
        echo "NOTE: brinemere found no X display at start; starting it once more"
        sleep 0.5
        launch_app || fail "brinemere exited at start, twice"
    fi
    [ -n "$window" ] || fail "no window titled \"$title\""
    [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "wrong window title"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
    [ "$width" -eq 484 ] && [ "$height" -eq 461 ] || fail "client area ${width}x${height}, expected 484x461"
}

stop_app() {  # stop_app SIGNAL [EXPECTED_STATUS]
    kill -"$1" "$app_pid"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq "${2:-0}" ] || fail "brinemere exited with $status after SIG$1"
}

png_size() {  # the width and height in a PNG file's header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

screenshot() {  # screenshot NAME: the app writes its back buffer, kept as NAME
    rm -f brinemere_screenshot.png
    kill -USR1 "$app_pid"
    for _ in $(seq 30); do [ -s brinemere_screenshot.png ] && break; sleep 0.1; done
    [ -s brinemere_screenshot.png ] || fail "no screenshot written"
    sleep 0.2
    mv brinemere_screenshot.png "$1"
}

# Clicks at a point given in panel coordinates (the window as the unit square, y upwards).
click_at() {
    local x y
    x=$(awk -v f="$1" -v w="$width" 'BEGIN { printf "%d", f * w }')
    y=$(awk -v f="$2" -v h="$height" 'BEGIN { printf "%d", (1 - f) * h }')
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.15
}

press_keys() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key --delay 60 "$@"
    sleep 0.15
}

pool_time() {  # pool_time FILE: the clock saved in a pool file, checked by brinemere-cli
    "$cli" inspect "$1" >"$work/inspect.json" || fail "brinemere-cli cannot load $1"
    grep -o '"time":[0-9]*' "$work/inspect.json" | head -1 | cut -d: -f2
}

pool_size() {  # the microscope's size saved in a pool file
    "$cli" inspect "$1" | grep -o '"size":[0-9.]*' | tail -1 | cut -d: -f2
}

OPENING=0.6  # a panel answers clicks from its seventh frame on

# Button centres in panel coordinates: the menu bar's "Pool", the Pool panel's "Froggies",
# save slot 1 and "OK".
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)
SAVE_SLOT_1=(0.421 0.480)
POOL_OK=(0.290 0.265)

start_app
sleep 1
click_at "${POOL_MENU[@]}"
sleep "$OPENING"
click_at "${FROGGIES[@]}"
sleep 3
screenshot running.png
press_keys minus minus minus minus minus minus minus minus
sleep 1
screenshot pool_alone.png

# A panel covers the pool where it lies: most of its rectangle differs from the pool alone.
panel_covers() {  # panel_covers PICTURE NAME: the Pool and Info panels' rectangle
    python3 "$here/png_region_differs.py" "$1" pool_alone.png 0.1 0.1 0.9 0.9 0.8 >"$work/share" ||
        fail "the $2 panel does not show in $1 ($(cat "$work/share"))"
}

# Save to slot 1 through the Pool panel; the OK closes the panel and runs the pool again.
click_at "${POOL_MENU[@]}"
sleep "$OPENING"
screenshot pool_panel.png
panel_covers pool_panel.png Pool
click_at "${SAVE_SLOT_1[@]}"
click_at "${POOL_OK[@]}"
for _ in $(seq 20); do [ -f pool_1.brm ] && break; sleep 0.1; done
[ -f pool_1.brm ] || fail "the Pool panel did not save pool_1.brm"
slot_time=$(pool_time pool_1.brm)
slot_size=$(pool_size pool_1.brm)
awk -v s="$slot_size" 'BEGIN { exit !(s > 600) }' || fail "zooming out with '-' left the view at $slot_size"
# F1 opens the Info panel (and pauses).
press_keys F1
sleep "$OPENING"
screenshot info_panel.png
panel_covers info_panel.png Info
# P pauses with the Pool panel; Esc closes it and leaves the pool paused.
press_keys p Escape
sleep 2
stop_app TERM
[ -f recent_pool_version_4.brm ] || fail "no recent_pool_version_4.brm after SIGTERM"
first_time=$(pool_time recent_pool_version_4.brm)
[ "$first_time" -ge "$slot_time" ] || fail "autosave time $first_time before the slot's $slot_time"
[ $((first_time - slot_time)) -lt 40 ] || fail "the pool ran on while paused ($slot_time to $first_time)"
[ "$first_time" -ge 60 ] || fail "too few frames after the fresh start ($first_time)"
[ "$(png_size running.png)" = "484x461" ] || fail "screenshot of $(png_size running.png), not the client area"
cp running.png "$out/app_window_screenshot.png"
cp pool_alone.png "$out/app_pool_alone.png"
cp pool_panel.png "$out/app_pool_panel.png"
cp info_panel.png "$out/app_info_panel.png"

# A second start goes on from the saved pool and its clock; a new window size gets a new back
# buffer; Ctrl-C saves like SIGTERM.
start_app
xdotool windowsize "$window" 640 500
sleep 1
screenshot resized.png
[ "$(png_size resized.png)" = "640x500" ] || fail "after a resize to 640x500 the back buffer is $(png_size resized.png)"
stop_app INT
second_time=$(pool_time recent_pool_version_4.brm)
[ "$second_time" -gt "$first_time" ] || fail "the second start did not continue the clock ($first_time, then $second_time)"

# Fast-forward: the same wait at 1x and after ']' three times (8x); every start begins at 1x.
start_app
sleep 2
stop_app TERM
slow_time=$(pool_time recent_pool_version_4.brm)
start_app
press_keys bracketright bracketright bracketright
sleep 2
screenshot fast.png
stop_app TERM
fast_time=$(pool_time recent_pool_version_4.brm)
slow_frames=$((slow_time - second_time))
fast_frames=$((fast_time - slow_time))
[ "$slow_frames" -gt 0 ] || fail "the pool did not run at 1x"
[ "$fast_frames" -gt $((2 * slow_frames)) ] ||
    fail "after ']' the clock ran $fast_frames frames, at 1x $slow_frames in as long a wait"
cp fast.png "$out/app_fast_forward.png"

# A save that fails at exit is reported, never silent.
start_app
sleep 1
mv recent_pool_version_4.brm kept.brm
mkdir -p recent_pool_version_4.brm/in-the-way
: >"$work/app.log"
stop_app TERM 1
grep -q "could not be saved" "$work/app.log" || fail "a failed save at exit was not reported"

echo "PASS: slot saved at time $slot_time, first run ended at $first_time, second at $second_time;" \
    "$slow_frames frames at 1x, $fast_frames after ']' three times; screenshots in $out/app_*.png"
