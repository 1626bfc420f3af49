#!/usr/bin/env bash
# Sessions recorded in the Linux window (under Xvfb: Pool, Froggies, keys) at start-up clock
# readings on both sides of 2^31 replay in brinemere-cli.exe under Wine to the pool and families
# file the Linux brinemere-cli replays them to.
#   wine_session_test.sh WINE_RUN WINE_PREFIX BRINEMERE_CLI_EXE LINUX_BRINEMERE LINUX_BRINEMERE_CLI
set -euo pipefail

wine_run=$1
prefix=$2
windows_cli=$3
linux_app=$4
linux_cli=$5
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for clock in 1234567890 4000000000; do
    session=$(python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import linux_window
print(linux_window.record_linux_session(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), "linux_" + sys.argv[5]))
' "$here/web" "$linux_app" "$linux_cli" "$work" "$clock")
    [ -s "$session" ] || { echo "FAIL: no session was recorded at clock $clock"; exit 1; }
    [ "$(sed -n 2p "$session")" = "clock $clock" ] || { echo "FAIL: the session's head: $(sed -n 2p "$session")"; exit 1; }

    # Wine reads a Unix path as one on its own drive: the programs get names in the working folder.
    (
        cd "$work"
        cp "$session" "recorded_$clock.session"
        "$linux_cli" replay "recorded_$clock.session" --save "linux_$clock.brm" >/dev/null ||
            { echo "FAIL: the Linux replay at clock $clock failed"; exit 1; }
        "$wine_run" "$prefix" "$windows_cli" replay "recorded_$clock.session" --save "windows_$clock.brm" >/dev/null 2>&1 ||
            { echo "FAIL: the replay under Wine at clock $clock failed"; exit 1; }
        for suffix in "" .families; do
            cmp "linux_$clock.brm$suffix" "windows_$clock.brm$suffix" ||
                { echo "FAIL: the replays' .brm$suffix files at clock $clock differ"; exit 1; }
        done
        echo "the Linux window's session at clock $clock ($(grep -c '^f ' "recorded_$clock.session") drawn frames)" \
            "replays to the same pool under Wine ($(stat -c %s "linux_$clock.brm") bytes)"
    )
done
echo "PASS"
