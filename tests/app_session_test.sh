#!/usr/bin/env bash
# Record a session in the real window under Xvfb (driven with xdotool), replay it headless with
# brinemere-cli and compare: the replay's pool with the app's autosave byte for byte, and the
# replay's picture of the last screenshot's frame with that screenshot pixel for pixel. Then the
# same for a session cut off by kill -9, the window's own replay (shown, then handed over with a
# key), and the refusals of bad options and damaged session files.
#   app_session_test.sh BRINEMERE BRINEMERE_CLI OUTPUT_FOLDER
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
start_xvfb 700 100
mkdir "$work/pool"
cd "$work/pool"

start_app() {  # start_app [OPTIONS...]
    : >"$work/app.log"
    "$app" "$@" 2>>"$work/app.log" &
    app_pid=$!
    wait_until 20 "the window to be mapped" find_window || fail "brinemere exited at start"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH
    height=$HEIGHT
    wait_frames 3
}

stop_app() {  # stop_app SIGNAL [EXPECTED_STATUS]
    kill -"$1" "$app_pid"
    local status=0
    { wait "$app_pid"; } 2>/dev/null || status=$?  # no job report of the kill -9
    app_pid=""
    [ "$1" = KILL ] && return 0
    [ "$status" -eq "${2:-0}" ] || fail "brinemere exited with $status after SIG$1"
}

# drag FROM_X FROM_Y TO_X TO_Y: press, move in four steps with frames between, release.
drag() {
    xdotool mousemove --window "$window" "$(pixel_x "$1")" "$(pixel_y "$2")" mousedown 1
    wait_frames 2
    for step in 1 2 3 4; do
        local x y
        x=$(awk -v a="$1" -v b="$3" -v s="$step" 'BEGIN { print a + (b - a) * s / 4 }')
        y=$(awk -v a="$2" -v b="$4" -v s="$step" 'BEGIN { print a + (b - a) * s / 4 }')
        xdotool mousemove --window "$window" "$(pixel_x "$x")" "$(pixel_y "$y")"
        wait_frames 2
    done
    xdotool mouseup 1
    wait_frames 2
}

same_pixels() {  # same_pixels A B: both 8-bit RGB PNGs of one size with the same pixels
    python3 -c "
import sys
sys.path.insert(0, sys.argv[1])
from png_region_differs import read_rgb_png
sys.exit(0 if read_rgb_png(sys.argv[2]) == read_rgb_png(sys.argv[3]) else 1)" "$here" "$1" "$2"
}

folder_sums() { find . -maxdepth 1 -type f ! -name '*.png' ! -name '*.session' ! -name 'replayed*' -print0 | sort -z | xargs -0 sha1sum; }

OPENING=7  # a panel answers clicks from its seventh frame on
POOL_MENU=(0.085 0.964)
LOVE_MENU=(0.240 0.964)
PADDLET_MENU=(0.705 0.964)
FROGGIES=(0.304 0.633)
SAVE_SLOT_1=(0.421 0.486)
LOAD_SLOT_2=(0.703 0.435)
POOL_OK=(0.290 0.265)
VIEW=(0.910 0.046)
BIGGEST_EATER=(0.494 0.268)
AUTOTRACKING=(0.501 0.706)
WHOLE_POOL=(0.501 0.808)
CLONE=(0.731 0.650)
KILL=(0.885 0.650)
BIG_BOX=(0.071 0.384)
LOVE_OK=(0.880 0.145)

# The user's files: an autosave with its families file and a pool in slot 2, made by the CLI.
"$cli" run --seed 3 --frames 40 --save recent_pool_version_4.brm 2>/dev/null
"$cli" run --seed 5 --frames 20 --save pool_2.brm 2>/dev/null

# Start-up clock readings on both sides of 2^31 (the test hook pins them): full.session above,
# cut.session below.
export BRINEMERE_TEST_CLOCK=3000000000
start_app --record full.session
unset BRINEMERE_TEST_CLOCK
[ "$(sed -n 2p full.session)" = "clock 3000000000" ] || fail "full.session's head: $(sed -n 2p full.session)"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 20
press_keys equal equal equal minus
click_at "${VIEW[@]}"
wait_frames "$OPENING"
click_at "${BIGGEST_EATER[@]}"
wait_frames 40                       # the microscope glides onto the biggest eater
drag 0.5 0.5 0.6 0.4                 # the tracked paddlet lies under the view's centre
click_at "${PADDLET_MENU[@]}"
wait_frames "$OPENING"
click_at "${CLONE[@]}"
click_at "${KILL[@]}"
click_at "${VIEW[@]}"
wait_frames "$OPENING"
click_at "${AUTOTRACKING[@]}"
drag 0.15 0.3 0.35 0.35              # the water
click_at "${VIEW[@]}"
wait_frames "$OPENING"
click_at "${WHOLE_POOL[@]}"
wait_frames 30
drag 0.69 0.72 0.6 0.6               # the first wall, where it starts
click_at "${LOVE_MENU[@]}"
wait_frames "$OPENING"
click_at "${BIG_BOX[@]}"
click_at "${LOVE_OK[@]}"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${SAVE_SLOT_1[@]}"
click_at "${POOL_OK[@]}"
[ -f pool_1.brm ] || fail "the recorded session did not save pool_1.brm"
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${LOAD_SLOT_2[@]}"
click_at "${POOL_OK[@]}"
press_keys bracketright bracketright
wait_frames 15
press_keys bracketleft bracketleft
press_keys bracketright bracketright bracketright bracketright bracketright bracketright
wait_frames 15                       # at max the steps per frame come from the clock
press_keys bracketleft bracketleft bracketleft bracketleft bracketleft bracketleft
xdotool windowsize "$window" 600 400
resized_to() {
    screenshot resized.png
    [ "$(png_size resized.png)" = "$1" ]
}
wait_until 20 "the back buffer to be 600x400" resized_to 600x400
wait_frames 10
screenshot last.png
last_drawn=$shot_drawn
stop_app TERM
grep -q "^end " full.session || fail "the session has no end line after SIGTERM"

# The replay must not depend on the user's files: slot 2 now holds another pool.
cp pool_1.brm pool_2.brm
sums_before=$(folder_sums)
"$cli" replay full.session --save replayed.brm --snapshot replayed.png --snapshot-at-frame "$last_drawn" \
    >"$work/replay.json" || fail "brinemere-cli could not replay the session"
[ "$(folder_sums)" = "$sums_before" ] || fail "the replay changed files in the working folder"
cmp -s replayed.brm recent_pool_version_4.brm || fail "the replayed pool differs from the app's autosave"
cmp -s replayed.brm.families recent_pool_version_4.brm.families ||
    fail "the replayed families differ from the app's"
same_pixels replayed.png last.png || fail "the replay's frame $last_drawn differs from the app's screenshot"
grep -q '"ended":true' "$work/replay.json" || fail "the replay did not read the end line"
frames=$(grep -o '"frames":[0-9]*' "$work/replay.json" | cut -d: -f2)
session_bytes=$(stat -c %s full.session)
cp last.png "$out/app_session_last.png"

# A session cut off by kill -9 replays up to its last whole frame.
export BRINEMERE_TEST_CLOCK=1000000000
start_app --record cut.session
unset BRINEMERE_TEST_CLOCK
[ "$(sed -n 2p cut.session)" = "clock 1000000000" ] || fail "cut.session's head: $(sed -n 2p cut.session)"
press_keys equal equal
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 10
screenshot cut.png
cut_drawn=$shot_drawn
stop_app KILL
"$cli" replay cut.session --snapshot cut_replayed.png --snapshot-at-frame "$cut_drawn" >"$work/cut.json" ||
    fail "brinemere-cli could not replay the session cut off by kill -9"
same_pixels cut_replayed.png cut.png || fail "the cut-off session's frame $cut_drawn differs from the screenshot"
grep -q '"ended":false' "$work/cut.json" || fail "the cut-off session claims an end"

# The window's own replay shows the same frames; a key hands the pool over, and the exit then
# saves it where the user's autosave is, which is kept first under a name of its own.
cp recent_pool_version_4.brm before_replay.brm
cp recent_pool_version_4.brm.families before_replay.brm.families
start_app --replay full.session
screenshot shown.png
"$cli" replay full.session --snapshot shown_replayed.png --snapshot-at-frame "$shot_drawn" >/dev/null ||
    fail "brinemere-cli could not replay the session a second time"
same_pixels shown.png shown_replayed.png || fail "the window's replay at frame $shot_drawn differs from the CLI's"
press_keys space
wait_until 20 "the hand-over" grep -q "the pool is yours" "$work/app.log"
grep -q "recent_pool_version_4.brm is kept as recent_pool_version_4.before-replay.brm" "$work/app.log" ||
    fail "the hand-over did not say where the autosave it replaces is kept"
stop_app TERM
cmp -s recent_pool_version_4.brm before_replay.brm && fail "the pool handed over was not saved at exit"
for suffix in "" .families; do
    cmp -s recent_pool_version_4.before-replay.brm$suffix before_replay.brm$suffix ||
        fail "recent_pool_version_4.before-replay.brm$suffix is not the autosave the replay replaced"
done

# A session recorded under a setting replays to the window's pool under the same --set, and to
# another pool without it (a session file cannot hold settings).
rm -f recent_pool_version_4.brm recent_pool_version_4.brm.families
start_app --record set.session --set initial_population=60 --set mutation_rate=0.2
click_at "${POOL_MENU[@]}"
wait_frames "$OPENING"
click_at "${FROGGIES[@]}"
wait_frames 40
stop_app TERM
"$cli" replay set.session --set initial_population=60 --set mutation_rate=0.2 --save set_replayed.brm \
    >/dev/null || fail "brinemere-cli could not replay the session recorded under --set"
cmp -s set_replayed.brm recent_pool_version_4.brm || fail "the session under --set replays to another pool"
paddlets=$("$cli" inspect set_replayed.brm | grep -o '"paddlets":[0-9]*' | head -1 | cut -d: -f2)
[ "$paddlets" -le 70 ] || fail "40 frames after a fresh start of 60 paddlets the pool holds $paddlets"
"$cli" replay set.session --save unset_replayed.brm >/dev/null || fail "the session without --set did not replay"
cmp -s unset_replayed.brm recent_pool_version_4.brm && fail "the session replays to the same pool without its settings"

# Bad options and foreign or damaged session files.
status=0
"$app" --bogus 2>"$work/usage.txt" || status=$?
[ "$status" -eq 2 ] && grep -q "usage" "$work/usage.txt" || fail "a bad option gave status $status"
status=0
BRINEMERE_TEST_CLOCK=soon "$app" 2>"$work/usage.txt" || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/usage.txt")" -eq 1 ] || fail "a bad test clock gave status $status"
printf 'hello\n' >foreign.session
for tool in "$app --replay" "$cli replay"; do
    status=0
    $tool foreign.session 2>"$work/refusal.txt" >/dev/null || status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/refusal.txt")" -eq 1 ] ||
        fail "$tool of a foreign file: status $status, $(cat "$work/refusal.txt")"
done
sed '0,/^f /s/^f \([0-9]*\) /f 9\1 /' full.session >damaged.session
status=0
"$cli" replay damaged.session 2>"$work/refusal.txt" >/dev/null || status=$?
[ "$status" -eq 1 ] && grep -q "damaged" "$work/refusal.txt" || fail "a damaged session: status $status"

echo "PASS: $frames frames recorded and replayed ($session_bytes bytes); pool and frame $last_drawn identical;" \
    "cut-off session replayed to frame $cut_drawn"
