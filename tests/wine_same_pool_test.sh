#!/usr/bin/env bash
# brinemere-cli.exe under Wine and the Linux brinemere-cli make byte-identical pool and families
# files for the same run: a few seeds from the start-up pool, and every fresh start. The last
# run's pictures (--snapshot after the save, so the pool is the same) have the same pixels,
# though the Windows build writes its PNG files with a writer of its own.
#   wine_same_pool_test.sh WINE_RUN WINE_PREFIX BRINEMERE_CLI_EXE LINUX_BRINEMERE_CLI SEED_FRAMES SCHEME_FRAMES
set -euo pipefail

wine_run=$1
prefix=$2
windows_cli=$3
linux_cli=$4
seed_frames=$5
scheme_frames=$6
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

first_difference() {  # the offset of the first differing byte of two files
    cmp "$1" "$2" | awk '{ print $5 }' | tr -d ,
}

runs=0
compare_run() {  # compare_run NAME FRAMES OPTIONS...
    local name=$1 frames=$2
    shift 2
    "$linux_cli" run "$@" --frames "$frames" --save "linux-$name.brm" 2>/dev/null ||
        { echo "FAIL: the Linux run $name failed"; exit 1; }
    "$wine_run" "$prefix" "$windows_cli" run "$@" --frames "$frames" --save "windows-$name.brm" 2>/dev/null ||
        { echo "FAIL: the Windows run $name failed under Wine"; exit 1; }
    for suffix in "" .families; do
        cmp -s "linux-$name.brm$suffix" "windows-$name.brm$suffix" || {
            echo "FAIL: $name ($*): the .brm$suffix files differ from byte $(first_difference "linux-$name.brm$suffix" "windows-$name.brm$suffix")"
            exit 1
        }
    done
    runs=$((runs + 1))
}

for seed in 1 7 12; do
    compare_run "seed-$seed" "$seed_frames" --seed "$seed"
done
for scheme in primordial neighborhoods froggies; do
    compare_run "$scheme" "$scheme_frames" --seed 5 --scheme "$scheme"
done
same_pixels() {  # same_pixels A.png B.png: the same size and pixels, whatever the encoding
    python3 - "$1" "$2" "$here" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[3])
from png_region_differs import read_rgb_png
sys.exit(0 if read_rgb_png(sys.argv[1]) == read_rgb_png(sys.argv[2]) else 1)
PYTHON
}
"$linux_cli" run --seed 5 --scheme froggies --frames 300 --snapshot linux.png --graph linux-graph.png 2>/dev/null
"$wine_run" "$prefix" "$windows_cli" run --seed 5 --scheme froggies --frames 300 --snapshot windows.png \
    --graph windows-graph.png 2>/dev/null
same_pixels linux.png windows.png || { echo "FAIL: the --snapshot pictures differ"; exit 1; }
same_pixels linux-graph.png windows-graph.png || { echo "FAIL: the --graph pictures differ"; exit 1; }
# Compressed as on Linux: each Windows picture at most 10 % larger than the Linux one.
within_tenth_of_linux() {  # within_tenth_of_linux LINUX.png WINDOWS.png
    local linux_size windows_size
    linux_size=$(stat -c %s "$1")
    windows_size=$(stat -c %s "$2")
    [ $((windows_size * 10)) -le $((linux_size * 11)) ] ||
        { echo "FAIL: $2 has $windows_size bytes, more than 10 % over the Linux picture's $linux_size"; exit 1; }
}
within_tenth_of_linux linux.png windows.png
within_tenth_of_linux linux-graph.png windows-graph.png
# Paths as Windows users write them: the missing folders of every output are made for `\` as
# for `/`, and for a name with its drive letter.
"$wine_run" "$prefix" "$windows_cli" run --seed 5 --frames 200 --save 'made\sub\x.brm' --stats-csv 'out\s.csv' \
    --frames-dir 'lapse\a' --every 100 2>/dev/null || { echo "FAIL: a run with backslashed outputs failed"; exit 1; }
for made in made/sub/x.brm made/sub/x.brm.families out/s.csv lapse/a/frame_000001.png; do
    [ -s "$made" ] || { echo "FAIL: $made was not written for its backslashed name"; exit 1; }
done
"$wine_run" "$prefix" "$windows_cli" run --seed 5 --frames 50 --save "Z:${work//\//\\}\drive\y.brm" 2>/dev/null ||
    { echo "FAIL: a run saving to a name with a drive letter failed"; exit 1; }
[ -s drive/y.brm ] || { echo "FAIL: drive/y.brm was not written for its name with a drive letter"; exit 1; }
echo "PASS: $runs runs ($seed_frames frames from seeds 1, 7, 12; $scheme_frames from each fresh start) gave byte-identical pools and families files on Linux and under Wine;" \
    "the snapshot and graph pictures have the same pixels, in files at most 10 % larger than Linux's; outputs named with backslashes and a drive letter were written"
