#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix (made on first use), without Wine's
# own diagnostics.   wine_run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=$1
export WINEDEBUG=-all
shift
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
# The prefix is made once, before any program runs in it (tests may start several at a time).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    flock "$WINEPREFIX.lock" bash -c '[ -f "$WINEPREFIX/system.reg" ] || "$0" wineboot --init >/dev/null 2>&1' "$wine"
fi
exec "$wine" "$@"
