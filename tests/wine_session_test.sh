#!/usr/bin/env bash
# A session recorded in the Linux window (under Xvfb: Pool, Froggies, keys) replays in
# brinemere-cli.exe under Wine to the pool and families file the Linux brinemere-cli replays it to.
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

session=$(python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
import web_page_test
print(web_page_test.record_linux_session(sys.argv[2], sys.argv[3], sys.argv[4]))
' "$here/web" "$linux_app" "$linux_cli" "$work")
[ -s "$session" ] || { echo "FAIL: no session was recorded"; exit 1; }

# Wine reads a Unix path as one on its own drive: the programs get names in the working folder.
cd "$work"
cp "$session" recorded.session
session=recorded.session
"$linux_cli" replay "$session" --save linux.brm >/dev/null || { echo "FAIL: the Linux replay failed"; exit 1; }
"$wine_run" "$prefix" "$windows_cli" replay "$session" --save windows.brm >/dev/null 2>&1 ||
    { echo "FAIL: the replay under Wine failed"; exit 1; }
for suffix in "" .families; do
    cmp "linux.brm$suffix" "windows.brm$suffix" || { echo "FAIL: the replays' .brm$suffix files differ"; exit 1; }
done
echo "PASS: the Linux window's session ($(grep -c '^f ' "$session") drawn frames) replays to the same pool" \
    "under Wine ($(stat -c %s linux.brm) bytes)"
