#!/usr/bin/env bash
# Brinemere: install what is missing, build, then start the program or run every test.
#   ./build.sh run    install, build, start the program
#   ./build.sh test   install, build, run all tests (plain and under ASan/UBSan) and a short fuzz run
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev libcli11-dev nlohmann-json3-dev clang clang-format libclang-rt-14-dev
          xvfb xauth xdotool gnuplot-nox)

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build <dir> [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

install_missing_packages
case "${1:-run}" in
    run)
        build build
        exec ./build/app/brinemere "${@:2}"
        ;;
    test)
        find core organisms genetics world view ui graphics platform app tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
            xargs -0 clang-format --dry-run --Werror
        build build
        ctest --test-dir build --output-on-failure -j "$(nproc)"
        build build-sanitize -DBRINEMERE_SANITIZE=ON -DBRINEMERE_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
        if [ -x fuzz/run_fuzz.sh ]; then fuzz/run_fuzz.sh 30; fi
        echo "All tests passed."
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
