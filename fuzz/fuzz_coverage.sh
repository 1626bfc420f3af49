#!/usr/bin/env bash
# Line coverage of a fuzz target's corpus with clang's source-based coverage: builds the target
# with -fprofile-instr-generate -fcoverage-mapping in build-fuzz-cov, runs every input of the
# given folders once, and prints llvm-cov's report of the named source files (all when none).
#   fuzz/fuzz_coverage.sh TARGET "FOLDER..." [SOURCE...]
# e.g. after a run of fuzz/run_fuzz.sh:
#   fuzz/fuzz_coverage.sh fuzz_session_reader \
#       "build-fuzz/fuzz-run/session-corpus build-fuzz/fuzz-run/session-seeds" ui/control_input.cpp
set -euo pipefail
target=$1
folders=$2
shift 2
cd "$(dirname "$0")/.."
build=build-fuzz-cov
clang_version=${CLANG_VERSION:-14}
CC=clang-$clang_version CXX=clang++-$clang_version cmake -S . -B "$build" -G Ninja -DBRINEMERE_FUZZ=ON \
    -DBRINEMERE_TESTS=OFF -DBRINEMERE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target "$target"

profiles=$build/coverage-profiles
rm -rf "$profiles"
mkdir -p "$profiles"
# Leaks are the fuzz run's business; here every input only has to run.
# shellcheck disable=SC2086 # the folders are separate words
LLVM_PROFILE_FILE="$profiles/%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
    "$build/fuzz/$target" -runs=0 $folders >"$profiles/run.log" 2>&1
"llvm-profdata-$clang_version" merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
"llvm-cov-$clang_version" report "$build/fuzz/$target" -instr-profile="$profiles/merged.profdata" "$@"
