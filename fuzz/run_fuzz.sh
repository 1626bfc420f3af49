#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz, writes a fresh seed corpus, and runs each target for SECONDS (default 60).
# Exits non-zero on any finding; crashing inputs are kept in build-fuzz/fuzz-run/artifacts.
#   fuzz/run_fuzz.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
build=build-fuzz
# The clang release whose libFuzzer and sanitizer runtime build.sh installs.
clang_version=${CLANG_VERSION:-14}
CC=clang-$clang_version CXX=clang++-$clang_version cmake -S . -B "$build" -G Ninja -DBRINEMERE_FUZZ=ON -DBRINEMERE_TESTS=OFF \
    -DBRINEMERE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_pool_loader fuzz_paddlet_loader fuzz_families_loader \
    fuzz_session_reader make_seed_corpus

run=$build/fuzz-run
rm -rf "$run"
mkdir -p "$run/artifacts"
for target in pool paddlet families session; do mkdir -p "$run/$target-seeds" "$run/$target-corpus"; done
"$build/fuzz/make_seed_corpus" "$run/pool-seeds" "$run/paddlet-seeds" "$run/families-seeds" "$run/session-seeds"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in pool paddlet families session; do
    program=fuzz_${target}_loader
    [ "$target" = session ] && program=fuzz_session_reader
    echo "== $program for ${seconds} s"
    if ! "$build/fuzz/$program" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$run/artifacts/$target-" "$run/$target-corpus" "$run/$target-seeds" \
        >"$run/$target.log" 2>&1; then
        status=1
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|^==[0-9]+==|ERROR|fuzz check failed" "$run/$target.log" || true
done
if [ -n "$(ls -A "$run/artifacts")" ]; then
    echo "fuzzing found inputs that fail: $(ls "$run/artifacts")"
    status=1
fi
[ "$status" -eq 0 ] && echo "fuzzing: no findings"
exit "$status"
