# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154,SC2120  # variables and arguments of the sourcing scripts
# What the tests that drive a program's window in an X server of their own share (Xvfb and
# xdotool). Sourced by app_window_test.sh, app_session_test.sh and wine_window_test.sh.
#
# The sourcing script sets, before it calls these:
#   title                the window's name
#   program              the program's name in messages ("brinemere", "brinemere.exe")
#   ask_for_screenshot   a function that asks the running program ($app_pid) for a screenshot
#   screenshot_seconds   how long a screenshot may take (default 20)
#   width, height        the client area, for the panel coordinates of click_at
#   xvfb_screen          the X screen's size and depth (default 800x640x24)
# and may define x_test_stop_more, which the exit handler runs first (a Wine server, say).
#
#   x_test_begin TOOL...         checks the tools, makes $work and cleans up on exit
#   start_xvfb LOW SPAN          an X server on a free display in LOW .. LOW+SPAN-1; DISPLAY is set
#   fail MESSAGE                 the message, the program's log and the X server's; exit 1
#   wait_until SECONDS WHAT COMMAND...
#   screenshot [NAME], wait_frames N, click_at X Y, press_keys KEY..., pixel_x F, pixel_y F

program=${program:-brinemere}
screenshot_seconds=${screenshot_seconds:-20}
work=""
xvfb_pid=""
app_pid=""
window=""
width=0
height=0
shot_time=0
shot_drawn=0

x_test_cleanup() {
    if declare -F x_test_stop_more >/dev/null; then x_test_stop_more; fi
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$work" ] && rm -rf "$work"
}

x_test_begin() {  # x_test_begin TOOL...
    for tool in Xvfb xdotool python3 "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (see the README)"; exit 1; }
    done
    work=$(mktemp -d)
    trap x_test_cleanup EXIT
}

fail() {
    echo "FAIL: $*"
    [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"
    [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null && echo "  (the X server has stopped)"
    [ -f "$work/xvfb.log" ] && sed 's/^/  Xvfb: /' "$work/xvfb.log"
    exit 1
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND every tenth of a second; fails the test with
# "timed out waiting for WHAT" if it does not succeed in time (a status of 2 stops the wait at once).
wait_until() {
    local seconds=$1 what=$2 status
    shift 2
    for _ in $(seq $((seconds * 10))); do
        status=0
        "$@" || status=$?
        [ "$status" -eq 0 ] && return 0
        [ "$status" -eq 2 ] && return 2
        sleep 0.1
    done
    fail "timed out after $seconds s waiting for $what"
}

test_or_gone() {  # test_or_gone FILE PID: 0 once FILE has content, 2 if PID has ended
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 2
    return 1
}

# A display number of its own, well away from the low numbers desktops and other test servers
# use: X's abstract sockets are shared by every server on the machine, even across chroots,
# so a number free by the lock files can still be taken. Xvfb writes it to fd 3 once it listens.
# -noreset: without it the server resets whenever its last client disconnects, and a client that
# connects during the reset is refused; the tests start their program several times on one server.
start_xvfb() {  # start_xvfb LOW SPAN
    local number
    for _ in $(seq 20); do
        number=$(($1 + RANDOM % $2))
        rm -f "$work/display"
        Xvfb ":$number" -displayfd 3 -noreset -screen 0 "${xvfb_screen:-800x640x24}" -nolisten tcp 3>"$work/display" \
            2>"$work/xvfb.log" &
        xvfb_pid=$!
        wait_until 10 "Xvfb to listen" test_or_gone "$work/display" "$xvfb_pid" || true
        [ -s "$work/display" ] && break
        kill "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(tr -d '\n' <"$work/display")"
    export DISPLAY
}

find_window() {  # 0 once the window is mapped (only a mapped window takes the keys' focus)
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) || true
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return 2
    return 1
}

png_size() {  # the width and height in a PNG file's header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

more_lines_than() {
    [ "$(grep -c "screenshot at time" "$work/app.log" || true)" -gt "$1" ]
}

# screenshot [NAME]: the program writes its back buffer (under another name, then renamed, so the
# file is whole once it is there), and says on stderr at which clock and after how many drawn
# frames; shot_time and shot_drawn are set from that line. NAME keeps the picture.
screenshot() {
    rm -f brinemere_screenshot.png
    local lines
    lines=$(grep -c "screenshot at time" "$work/app.log" || true)
    ask_for_screenshot
    wait_until "$screenshot_seconds" "a screenshot" test_or_gone brinemere_screenshot.png "$app_pid" ||
        fail "$program exited instead of writing a screenshot"
    wait_until 5 "the screenshot's line" more_lines_than "$lines"
    read -r shot_time shot_drawn < <(grep "screenshot at time" "$work/app.log" | tail -1 |
        sed 's/.*at time \([0-9]*\) after \([0-9]*\) drawn.*/\1 \2/')
    if [ -n "${1:-}" ]; then mv brinemere_screenshot.png "$1"; else rm -f brinemere_screenshot.png; fi
}

# wait_frames N: until the window has computed and drawn N more frames; input sent before it
# has then been handled.
wait_frames() {
    screenshot
    local target=$((shot_drawn + $1))
    for _ in $(seq 600); do
        screenshot
        [ "$shot_drawn" -ge "$target" ] && return 0
        sleep 0.05
    done
    fail "the window drew $((shot_drawn - target + $1)) of $1 frames in 600 screenshots"
}

# Window pixels of a point in panel coordinates (the window as the unit square, y upwards).
pixel_x() { awk -v f="$1" -v w="$width" 'BEGIN { printf "%d", f * w }'; }
pixel_y() { awk -v f="$1" -v h="$height" 'BEGIN { printf "%d", (1 - f) * h }'; }

click_at() {  # click_at X Y in panel coordinates
    xdotool mousemove --window "$window" "$(pixel_x "$1")" "$(pixel_y "$2")" click 1
    wait_frames 2
}

press_keys() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key --delay 60 "$@"
    wait_frames 2
}
