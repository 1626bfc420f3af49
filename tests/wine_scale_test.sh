#!/usr/bin/env bash
# The Windows window's whole-number pixel scaling under Wine in a real X server (Xvfb at
# 1920 x 1080), with a Wine prefix of its own: brinemere.exe at BRINEMERE_SCALE=2 opens a window
# twice the first client area; with the Love panel open (it holds nothing that moves) the X
# server's pixels are the back buffer magnified by 2 exactly; a click lands on the buffer pixel it
# shows; Ctrl+- gives factor 1 (a buffer the size of the window) and Ctrl+= factor 2 again; the
# session recorded there replays on Linux to the autosave the window left, byte for byte.
#   wine_scale_test.sh BRINEMERE_EXE LINUX_BRINEMERE_CLI OUTPUT_FOLDER
set -euo pipefail

app=$1
cli=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
title="Brinemere version 4.1"
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

program=brinemere.exe
screenshot_seconds=30
xvfb_screen=1920x1080x24
ask_for_screenshot() { : >brinemere_screenshot.request; }
x_test_stop_more() { [ -d "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true; }
# shellcheck source-path=SCRIPTDIR source=x_test_lib.sh
source "$here/x_test_lib.sh"
x_test_begin "$wine"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
start_xvfb 200 700
mkdir -p "$WINEPREFIX"
"$wineserver" -p600 </dev/null >/dev/null 2>&1 || fail "the Wine server did not start"
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot could not make the prefix"
mkdir "$work/pool"
cd "$work/pool"

buffer_size() {  # the back buffer's size, from a screenshot
    screenshot "$work/size.png"
    png_size "$work/size.png"
}

buffer_is() { [ "$(buffer_size)" = "$1" ]; }

ctrl_key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key "ctrl+$1"
}

OPENING=7
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)

BRINEMERE_TEST_CLOCK=77 BRINEMERE_SCALE=2 "$wine" "$app" --record scaled.txt 2>>"$work/app.log" &
app_pid=$!
wait_until 60 "the window to be mapped" find_window || fail "brinemere.exe exited at start"
eval "$(xdotool getwindowgeometry --shell "$window")"
width=$WIDTH
height=$HEIGHT
buffer=$(buffer_size)
[ "$buffer" = "484x461" ] || fail "at factor 2 the first back buffer is $buffer, not 484x461"
[ "$width" -eq 968 ] && [ "$height" -eq 922 ] || fail "at factor 2 the first window is ${width}x${height}, not 968x922"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 30
screenshot running.png

# The Love panel pauses, and the same picture stands in the window frame after frame.
press_keys l
wait_frames "$OPENING"
wait_frames 3
screenshot love.png
python3 "$here/x_window_capture.py" "$window" love_on_screen.png >/dev/null || fail "cannot capture the window"
python3 "$here/png_magnified.py" love.png love_on_screen.png 2 >"$work/magnified" ||
    fail "the window does not show the back buffer magnified by 2: $(cat "$work/magnified")"
press_keys Escape space
wait_frames 10

ctrl_key minus
wait_until 30 "factor 1 after Ctrl+-" buffer_is 968x922
ctrl_key equal
wait_until 30 "factor 2 after Ctrl+=" buffer_is 484x461
# A click at factor 2 lands on the Pool menu button: the Pool panel opens and pauses.
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
screenshot
paused_at=$shot_time
wait_frames 10
[ "$shot_time" -eq "$paused_at" ] || fail "a click on Pool at factor 2 did not open the (pausing) Pool panel"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key alt+F4
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "brinemere.exe exited with $status after its window was closed"
"$cli" replay scaled.txt --save "$work/replayed.brm" >/dev/null 2>>"$work/app.log" ||
    fail "the Linux brinemere-cli cannot replay the session recorded at factor 2"
cmp -s "$work/replayed.brm" recent_pool_version_4.brm ||
    fail "the Linux replay of the factor-2 session ends with another pool than the autosave"
grep -q "^s 968 922" scaled.txt || fail "the session holds no resize to 968x922 (Ctrl+-)"

cp love_on_screen.png "$out/wine_scaled_on_screen.png"
echo "PASS: under Wine at factor 2 the window is the back buffer magnified exactly ($(cat "$work/magnified"));" \
    "Ctrl+- and Ctrl+= stepped the factor; the session replays on Linux to the autosave; picture in" \
    "$out/wine_scaled_on_screen.png"
