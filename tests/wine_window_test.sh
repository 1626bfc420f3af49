#!/usr/bin/env bash
# The Windows program under Wine in a real X server: under Xvfb, with a Wine prefix of its own
# in a temporary folder and in a fresh working folder, start brinemere.exe, click the Pool menu
# and "Froggies", use the keys, save to a pool slot through the Pool panel, close the window
# (Alt+F4, which reaches WM_DESTROY) and check the autosave and the slot with the Linux
# brinemere-cli. The window's own pixels on the X server are compared with the back buffer; the
# running pool and the window as the X server shows it (the Pool panel) are left in the output
# folder. A second start goes on from the autosave, and a failed save at its close is shown in a
# message box and the exit status.
#   wine_window_test.sh BRINEMERE_EXE LINUX_BRINEMERE_CLI OUTPUT_FOLDER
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
# Wine has no way to pass a Unix signal to the program: it answers a request file instead.
ask_for_screenshot() { : >brinemere_screenshot.request; }
x_test_stop_more() { [ -d "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true; }
# shellcheck source-path=SCRIPTDIR source=x_test_lib.sh
source "$here/x_test_lib.sh"
x_test_begin "$wine"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
start_xvfb 200 700
# One server for the whole test, which stops it at the end: a server that a program starts exits
# as soon as its last program ends, and a program starting just then fails to reach it.
mkdir -p "$WINEPREFIX"
"$wineserver" -p600 </dev/null >/dev/null 2>&1 || fail "the Wine server did not start"

# The prefix is made before the program starts, so that the wait for the window is the
# program's own; making it takes long once.
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot could not make the prefix"
mkdir "$work/pool"
cd "$work/pool"

pool_field() {  # pool_field FILE FIELD: a number from the Linux brinemere-cli's summary
    "$cli" inspect "$1" >"$work/inspect.json" || fail "the Linux brinemere-cli cannot load $1"
    grep -o "\"$2\":[0-9.]*" "$work/inspect.json" | head -1 | cut -d: -f2
}

# The first start records its session at a start-up clock reading above 2^31 (the test hook pins
# it); the Linux brinemere-cli replays it at the end. The second start records one below 2^31.
BRINEMERE_TEST_CLOCK=4000000000 "$wine" "$app" --record session.txt 2>>"$work/app.log" &
app_pid=$!
wait_until 60 "the window to be mapped" find_window || fail "brinemere.exe exited at start"
eval "$(xdotool getwindowgeometry --shell "$window")"
width=$WIDTH
height=$HEIGHT
screenshot first.png
# Wine draws no window frame of its own here, so the client size is Wine's reading of 500 x 520.
[ "$(png_size first.png)" = "${width}x${height}" ] ||
    fail "back buffer $(png_size first.png), client area ${width}x${height}"

OPENING=7  # a panel answers clicks from its seventh frame on
POOL_MENU=(0.085 0.964)
FROGGIES=(0.304 0.633)
SAVE_SLOT_1=(0.421 0.480)
POOL_OK=(0.290 0.265)

click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 60
screenshot running.png
press_keys minus minus minus minus minus minus minus minus
wait_frames 30

click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${SAVE_SLOT_1[@]}"
click_at "${POOL_OK[@]}"
[ -f pool_1.brm ] || fail "the Pool panel did not save pool_1.brm"
slot_time=$(pool_field pool_1.brm time)
slot_size=$(pool_field pool_1.brm size)
awk -v s="$slot_size" 'BEGIN { exit !(s > 600) }' || fail "zooming out with '-' left the view at $slot_size"

# P pauses with the Pool panel. What the X server shows of it is the back buffer, copied 1:1
# (the panel stands still; only a sparkle or the pointer may differ).
press_keys p
wait_frames "$OPENING"
screenshot pool_panel.png
python3 "$here/x_window_capture.py" "$window" on_screen.png pool_panel.png 0.01 >"$work/share" ||
    fail "the window does not show the back buffer: $(cat "$work/share")"
# Esc closes the panel and the pool stays paused: the clock stands.
press_keys Escape
screenshot
paused_time=$shot_time
wait_frames 10
[ "$shot_time" -eq "$paused_time" ] || fail "the pool ran on while paused ($paused_time to $shot_time)"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key alt+F4
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "brinemere.exe exited with $status after its window was closed"
[ -f recent_pool_version_4.brm ] || fail "no recent_pool_version_4.brm after the window was closed"
saved_time=$(pool_field recent_pool_version_4.brm time)
[ "$saved_time" -eq "$paused_time" ] || fail "autosave at time $saved_time, the paused pool's clock was $paused_time"
[ "$saved_time" -ge "$slot_time" ] || fail "autosave time $saved_time before the slot's $slot_time"
[ "$slot_time" -ge 60 ] || fail "too few frames after the fresh start ($slot_time)"
grep -q '"families":{"count"' "$work/inspect.json" || fail "the autosave's families file was not read"
ls ./*.saving-* >/dev/null 2>&1 && fail "temporary save files were left: $(ls ./*.saving-*)"
[ "$(sed -n 2p session.txt | tr -d '\r')" = "clock 4000000000" ] || fail "the session's head: $(sed -n 2p session.txt)"
# The session recorded under Wine replays on Linux to the autosave the window left, byte for byte.
"$cli" replay session.txt --save "$work/replayed.brm" >/dev/null 2>>"$work/app.log" ||
    fail "the Linux brinemere-cli cannot replay the session recorded under Wine"
for suffix in "" .families; do
    cmp -s "$work/replayed.brm$suffix" "recent_pool_version_4.brm$suffix" ||
        fail "the Linux replay of the Wine session ends with another .brm$suffix than the autosave"
done

# A second start goes on from the autosave; a save that fails when the window is closed is
# shown in a message box and gives exit status 1.
BRINEMERE_TEST_CLOCK=1000 "$wine" "$app" --record second.txt 2>>"$work/app.log" &
app_pid=$!
wait_until 60 "the window to be mapped again" find_window || fail "brinemere.exe exited at its second start"
main_window=$window
screenshot
[ "$shot_time" -ge "$saved_time" ] || fail "the second start did not load the autosave ($saved_time, then $shot_time)"
mv recent_pool_version_4.brm kept.brm
mkdir -p recent_pool_version_4.brm/in-the-way
xdotool windowfocus --sync "$main_window" 2>/dev/null || xdotool windowfocus "$main_window"
xdotool key alt+F4
message_box() {  # the window of that title that is not the main one
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -v -x "$main_window" | head -1) || true
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return 2
    return 1
}
# answer_message_box WHAT: waits for the box, answers it with Return and sets the exit status.
answer_message_box() {
    wait_until 30 "$1" message_box || fail "brinemere.exe ended without showing $1"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key Return
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
}
answer_message_box "the message box of the failed save"
[ "$status" -eq 1 ] || fail "brinemere.exe exited with $status after a failed save, not 1"
grep -q "could not be saved" "$work/app.log" || fail "the failed save was not reported on stderr"
# The second session, at clock 1000, replays to the same pool on Linux and in brinemere-cli.exe.
[ "$(sed -n 2p second.txt | tr -d '\r')" = "clock 1000" ] || fail "the second session's head: $(sed -n 2p second.txt)"
"$cli" replay second.txt --save linux_second.brm >/dev/null 2>>"$work/app.log" ||
    fail "the Linux brinemere-cli cannot replay the second session recorded under Wine"
"$wine" "$(dirname "$app")/brinemere-cli.exe" replay second.txt --save windows_second.brm >/dev/null 2>>"$work/app.log" ||
    fail "brinemere-cli.exe cannot replay the second session"
for suffix in "" .families; do
    cmp -s "linux_second.brm$suffix" "windows_second.brm$suffix" ||
        fail "the second session replays to another .brm$suffix on Linux than under Wine"
done

# --help shows the usage as information and exits 0 (the box is answered with Return).
"$wine" "$app" --help >"$work/help.txt" 2>>"$work/app.log" &
app_pid=$!
main_window=none
answer_message_box "the usage"
[ "$status" -eq 0 ] || fail "brinemere.exe --help exited with $status, not 0"
grep -q "usage: brinemere" "$work/help.txt" || fail "brinemere.exe --help printed no usage: $(cat "$work/help.txt")"
# --version shows the version and the source revision the same way.
"$wine" "$app" --version >"$work/version.txt" 2>>"$work/app.log" &
app_pid=$!
answer_message_box "the version"
[ "$status" -eq 0 ] || fail "brinemere.exe --version exited with $status, not 0"
grep -Eq "^brinemere Brinemere 4\.1 \(source [^ ()]+\)" "$work/version.txt" ||
    fail "brinemere.exe --version printed: $(cat "$work/version.txt")"

cp running.png "$out/wine_window_screenshot.png"
cp on_screen.png "$out/wine_window_on_screen.png"
cp pool_panel.png "$out/wine_window_pool_panel.png"
echo "PASS: the session recorded under Wine at clock 4000000000 replays on Linux to the autosave, the one at clock 1000 to brinemere-cli.exe's pool; under Wine the slot was saved at time $slot_time and the autosave at $saved_time;" \
    "client ${width}x${height}; $(cat "$work/share"); pictures in $out/wine_window_*.png"
