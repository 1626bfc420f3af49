#!/usr/bin/env bash
# Keeps one Wine server running for a prefix while a run of tests uses it.
#   wine_server.sh start WINE_RUN PREFIX   make the prefix (once) and start a server for it
#   wine_server.sh stop WINE_RUN PREFIX    stop that server
# A server that a program starts exits as soon as its last program ends (Debian's wineserver runs
# with -p0); a program that connects while it is exiting fails with "wine client error:0:
# recvmsg: Connection reset by peer". The kept server waits 10 minutes after its last program
# instead, so it also ends if the stop never runs.
# While it runs, the tests' Wine programs start nothing that outlives them.
set -euo pipefail
action=$1
wine_run=$2
export WINEPREFIX=$3
export WINEDEBUG=-all
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

case "$action" in
    start)
        # A server of an earlier run would refuse the new one its place.
        "$wineserver" -k 2>/dev/null || true
        # The first program makes the prefix (under the lock wine_run.sh takes for that); the
        # prefix counts as made once its server has written the registry, at its exit.
        "$wine_run" "$WINEPREFIX" cmd /c exit 0 >/dev/null 2>&1
        "$wineserver" -w
        # The server leaves for the background; it must not hold the test's output open.
        "$wineserver" -p600 </dev/null >/dev/null 2>&1
        # Wine's own services (services.exe, winedevice.exe, ...) start with the first program
        # and live as long as the server, holding that program's output open: started here,
        # they hold nothing of a test's, whose end would otherwise wait for them.
        "$wine_run" "$WINEPREFIX" cmd /c exit 0 </dev/null >/dev/null 2>&1
        ;;
    stop)
        "$wineserver" -k 2>/dev/null || true
        ;;
    *)
        echo "usage: $0 start|stop WINE_RUN PREFIX" >&2
        exit 2
        ;;
esac
