#!/usr/bin/env bash
# Saves of one name at once by brinemere-cli.exe under Wine take turns: after every round of
# several processes saving different pools as s.brm, the Linux brinemere-cli finds the families
# file that belongs to the pool left, and nothing else is left beside them (no lock, pending
# or temporary file).
#   wine_parallel_saves_test.sh WINE_RUN WINE_PREFIX BRINEMERE_CLI_EXE LINUX_BRINEMERE_CLI ROUNDS SAVES
set -euo pipefail

wine_run=$1
prefix=$2
windows_cli=$3
linux_cli=$4
rounds=$5
saves=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for round in $(seq "$rounds"); do
    pids=()
    for seed in $(seq "$saves"); do
        "$wine_run" "$prefix" "$windows_cli" run --seed "$((round * 100 + seed))" --frames 0 --save s.brm &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || { echo "FAIL: round $round: a save under Wine failed"; exit 1; }
    done
    summary=$("$linux_cli" inspect s.brm) || { echo "FAIL: round $round: s.brm does not load"; exit 1; }
    case "$summary" in
        *'"families":null'*) echo "FAIL: round $round: s.brm has no families of its own: $summary"; exit 1 ;;
    esac
    left=$(ls -A | tr '\n' ' ')
    [ "$left" = "s.brm s.brm.families " ] || { echo "FAIL: round $round: the folder holds $left"; exit 1; }
done
echo "$rounds rounds of $saves saves at once: each left its pool with its own families"
