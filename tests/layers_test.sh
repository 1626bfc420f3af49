#!/usr/bin/env bash
# The layers include only downwards: every project include of a folder's files must name a
# folder allowed below it. The simulation (core, genetics, world, organisms, pool) knows
# nothing of the graphics, views, panels, driver, sessions, programs or platform shells. The
# analysis of recorded runs stands beside the platform shells, below the programs.
#   layers_test.sh SOURCE_ROOT
set -uo pipefail
cd "$1"

declare -A allowed=(
    [core]="core"
    [graphics]="core graphics"
    [genetics]="core genetics"
    [world]="core world"
    [organisms]="core genetics world organisms"
    [pool]="core genetics world organisms pool"
    [view]="core graphics genetics world organisms pool view"
    [ui]="core graphics genetics world organisms pool view ui"
    [driver]="core graphics genetics world organisms pool view ui driver"
    [session]="core graphics genetics world organisms pool view ui driver session"
    [platform]="core graphics genetics world organisms pool view ui driver session platform"
    [analysis]="core graphics genetics world organisms pool view ui driver session analysis"
    [app]="core graphics genetics world organisms pool view ui driver session platform analysis app"
)

status=0
for folder in "${!allowed[@]}"; do
    while IFS=: read -r file line include; do
        target=${include#*\"}
        target=${target%%/*}
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "FAIL: $file:$line includes $target/ (a $folder file may include only: ${allowed[$folder]})"
            status=1
        fi
    done < <(grep -n '^#include "' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
done
[ "$status" -eq 0 ] && echo "PASS: every include runs downwards"
exit "$status"
