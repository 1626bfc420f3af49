#!/usr/bin/env bash
# The window's whole-number pixel scaling in a real X server (Xvfb at 1920 x 1080, driven with
# xdotool): at factor 2 a 1920 x 1080 window shows a 960 x 540 back buffer, each pixel as a 2 x 2
# block, exactly (the X server's pixels against the program's screenshot); a session recorded
# there replays headless, at factor 1, to the same picture and pool; Space pauses and runs, and
# the paused read-out shows; Ctrl+- and Ctrl+= step the factor and Ctrl+0 goes back to the screen's
# density (Xft.dpi 192: factor 2); under a window manager (openbox) the window cannot be made
# smaller than 484 x 461. Pictures are left in the output folder:
# app_scaled_1920x1080.png (the X server's pixels), app_scaled_back_buffer.png (960 x 540) and
# app_paused_readout.png.
#   app_scale_test.sh BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
set -euo pipefail

app=$(realpath "$1")
cli=$(realpath "$2")
out=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
title="Brinemere version 4.1"

program=brinemere
xvfb_screen=1920x1080x24
ask_for_screenshot() { kill -USR1 "$app_pid"; }
# shellcheck source-path=SCRIPTDIR source=x_test_lib.sh
source "$here/x_test_lib.sh"
x_test_begin xwininfo xrdb openbox
window_manager_pid=""
x_test_stop_more() { [ -n "$window_manager_pid" ] && kill "$window_manager_pid" 2>/dev/null || true; }
start_xvfb 800 100
# The density a desktop tells its programs (SDL reads it): 192 dpi, twice the plain screen's.
echo "Xft.dpi: 192" | xrdb -merge
mkdir "$work/pool"
cd "$work/pool"

start_app() {  # start_app [OPTIONS...]
    : >"$work/app.log"
    "$app" "$@" 2>>"$work/app.log" &
    app_pid=$!
    wait_until 20 "the window to be mapped" find_window || fail "brinemere exited at start"
    read_geometry
    wait_frames 3
}

read_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
}

stop_app() {
    kill -TERM "$app_pid"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "brinemere exited with $status"
}

buffer_is() {  # buffer_is WxH: the back buffer (the screenshot) has that size
    screenshot "$work/size.png"
    [ "$(png_size "$work/size.png")" = "$1" ]
}

window_is() {  # window_is W H: the window's client area has that size
    read_geometry
    [ "$width" -eq "$1" ] && [ "$height" -eq "$2" ]
}

ctrl_key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key "ctrl+$1"
}

capture() {  # capture NAME: the window's pixels on the X server
    python3 "$here/x_window_capture.py" "$window" "$1" >/dev/null || fail "cannot capture the window"
}

# White read-out pixels in the lower left corner of a back-buffer picture (where a paused pool
# shows only water).
readout_pixels() {
    python3 - "$here" "$1" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
from png_region_differs import read_rgb_png
width, height, rows = read_rgb_png(sys.argv[2])
print(sum(1 for y in range(height - height // 10, height) for x in range(width // 2)
          if rows[y][3 * x:3 * x + 3] == b"\xff\xff\xff"))
PYTHON
}

clock_stands() {  # clock_stands FRAMES: the clock does not move over that many drawn frames
    screenshot
    local before=$shot_time
    wait_frames "$1"
    [ "$shot_time" -eq "$before" ]
}

OPENING=7
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)

# The density's factor: the first window holds the first client area twice over.
export BRINEMERE_TEST_CLOCK=2024
start_app --record scaled.session
unset BRINEMERE_TEST_CLOCK
[ "$width" -eq 968 ] && [ "$height" -eq 922 ] || fail "at 192 dpi the first window is ${width}x${height}, not 968x922"
buffer_is 484x461 || fail "the back buffer at factor 2 is $(png_size "$work/size.png"), not 484x461"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 30

# 1920 x 1080 at factor 2: a 960 x 540 back buffer. The window fills the screen (the X server
# gives out the pixels of a window only where it lies on the screen).
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1920 1080
wait_until 20 "the back buffer to be 960x540" buffer_is 960x540
read_geometry
wait_frames 30
capture running_on_screen.png
# The Love panel pauses and holds nothing that moves (the Pool panel's "Primordial Pool" changes
# colours): the same picture every frame, so the X server's pixels can be compared with the back
# buffer exactly.
press_keys l
wait_frames "$OPENING"
wait_frames 3
screenshot panel.png
panel_frame=$shot_drawn
capture panel_on_screen.png
python3 "$here/png_magnified.py" panel.png panel_on_screen.png 2 >"$work/magnified" ||
    fail "the window does not show the back buffer magnified by 2: $(cat "$work/magnified")"

# Space: Esc leaves the pool paused with no panel, the read-out says so; Space runs it, Space
# pauses it again.
press_keys Escape
clock_stands 10 || fail "the pool ran on after P and Esc"
screenshot paused.png
[ "$(readout_pixels paused.png)" -gt 40 ] || fail "no paused read-out in the lower left corner"
capture paused_on_screen.png
press_keys space
wait_frames 10
running_from=$shot_time
wait_frames 10
[ "$shot_time" -gt "$running_from" ] || fail "Space did not run the paused pool"
press_keys space
clock_stands 10 || fail "Space did not pause the running pool"
press_keys space
wait_frames 5

# The keys step the factor; the back buffer follows, never below 484 x 461.
ctrl_key minus
wait_until 20 "factor 1 after Ctrl+-" buffer_is 1920x1080
ctrl_key equal
wait_until 20 "factor 2 after Ctrl+=" buffer_is 960x540
ctrl_key equal
wait_frames 5
buffer_is 960x540 || fail "Ctrl+= went past the factor that keeps the buffer at 484x461 or more"
ctrl_key minus
wait_until 20 "factor 1 after Ctrl+-" buffer_is 1920x1080
ctrl_key 0
wait_until 20 "the density's factor 2 after Ctrl+0" buffer_is 960x540
# A click lands on the back-buffer pixel it shows: the Pool menu button at factor 2.
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
screenshot pool_again.png
python3 "$here/png_region_differs.py" pool_again.png paused.png 0.1 0.1 0.9 0.9 0.8 >"$work/share" ||
    fail "a click on Pool at factor 2 did not open the Pool panel ($(cat "$work/share"))"
stop_app

# The session replays headless (no factor there) to the window's picture and pool.
"$cli" replay scaled.session --save replayed.brm --snapshot-at-frame "$panel_frame" --snapshot replayed.png \
    >"$work/replay.json" 2>"$work/replay.log" || fail "the replay failed: $(cat "$work/replay.log")"
cmp -s replayed.brm recent_pool_version_4.brm || fail "the replay's pool differs from the window's"
python3 "$here/png_magnified.py" replayed.png panel.png 1 >"$work/magnified" ||
    fail "the replay's picture of frame $panel_frame differs from the window's: $(cat "$work/magnified")"
python3 "$here/png_magnified.py" replayed.png panel_on_screen.png 2 >/dev/null ||
    fail "the factor-2 window is not the replay's 960x540 picture magnified"

# The same session shown in the window at factor 1: the window takes the recorded 960 x 540.
BRINEMERE_SCALE=1 start_app --replay scaled.session
wait_until 30 "the replay's window to be 960x540" window_is 960 540
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""

# A factor the variable cannot hold is refused.
status=0
BRINEMERE_SCALE=5 "$app" 2>"$work/refused.log" || status=$?
[ "$status" -eq 1 ] && grep -q "BRINEMERE_SCALE" "$work/refused.log" || fail "BRINEMERE_SCALE=5 was not refused"

# Under a window manager the size hints keep the window at 484 x 461 or more.
openbox >"$work/openbox.log" 2>&1 &
window_manager_pid=$!
wait_until 20 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
BRINEMERE_SCALE=1 start_app
xwininfo -id "$window" -size | grep "minimum size: 484 by 461" >/dev/null || fail "no minimum size hint: $(xwininfo -id "$window" -size)"
xdotool windowsize "$window" 600 500
wait_until 20 "the back buffer to be 600x500" buffer_is 600x500
xdotool windowsize "$window" 200 150
wait_until 20 "the window manager to keep 484x461" buffer_is 484x461
read_geometry
[ "$width" -ge 484 ] && [ "$height" -ge 461 ] || fail "the window was made ${width}x${height}"
stop_app

cp running_on_screen.png "$out/app_scaled_1920x1080.png"
cp panel.png "$out/app_scaled_back_buffer.png"
cp paused_on_screen.png "$out/app_paused_readout.png"
echo "PASS: at factor 2 the 1920x1080 window is the 960x540 back buffer magnified exactly; the session" \
    "replayed at factor 1 to the same pool and picture; Space paused and ran; Ctrl+-, Ctrl+=, Ctrl+0" \
    "stepped the factor; openbox kept the minimum 484x461; pictures in $out/app_scaled_*.png, app_paused_readout.png"
