#!/usr/bin/env bash
# Brinemere: install what is missing, build, then start the program or run every test.
#   ./build.sh run    install, build, start the program
#   ./build.sh test   install, build, run all tests (plain and under ASan/UBSan), a short fuzz run,
#                     the Windows build's tests under Wine and the web page's test in Chromium
#   ./build.sh package  install, build the Linux package (build-package/brinemere_VERSION_amd64.deb)
#   ./build.sh windows  install, cross-build brinemere.exe and brinemere-cli.exe for Windows and
#                       zip them with a readme (build-windows/brinemere-windows.zip)
#   ./build.sh web [ICONS]  install, build the web page into build-web/ and the site to host into
#                     build-web/site/ (its icons from the folder ICONS, default build/icons of the
#                     Linux build, else drawn by the icon tool built alone in build-icons/)
set -euo pipefail
cd "$(dirname "$0")"

# The format check and the fuzz build depend on one clang release: compiler, clang-format and the
# clang runtime (libFuzzer, sanitizers) all of version 14, as Debian 12 ships them. fuzz/run_fuzz.sh
# uses the same version.
CLANG_VERSION=14
# What building and running the window and brinemere-cli need; the tests need the rest as well.
RUN_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev libstb-dev libcli11-dev
              nlohmann-json3-dev libsqlite3-dev help2man libtomlplusplus-dev libboost-dev gnuplot-nox)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev "clang-$CLANG_VERSION"
               "clang-format-$CLANG_VERSION" "libclang-rt-$CLANG_VERSION-dev" xvfb xauth xdotool python3
               gnuplot-nox python3-biopython r-cran-ape desktop-file-utils appstream man-db ffmpeg openbox
               x11-utils x11-xserver-utils snakemake python3-scipy)
# The Linux package: CPack's .deb, its dependencies read by dpkg-shlibdeps, checked by lintian; the
# test installs it on a bare Debian made by debootstrap.
PACKAGE_PACKAGES=(dpkg-dev file lintian debootstrap)
# The Windows cross build (mingw-w64 with POSIX threads; GoogleTest's sources; Wine runs the tests).
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix libcli11-dev nlohmann-json3-dev libstb-dev
                  libz-mingw-w64-dev zip)
WINDOWS_TEST_PACKAGES=(googletest wine64 xvfb xauth xdotool python3)
# The web page: Debian's Emscripten (no downloads at build time) and a browser for its test.
# The site's precompressed copies: gzip, and brotli (.br) when it is there.
WEB_PACKAGES=(emscripten nodejs cmake ninja-build libstb-dev brotli)
WEB_TEST_PACKAGES=(chromium python3 ffmpeg)

install_missing_packages() {  # install_missing_packages PACKAGE...
    local missing=()
    for p in "$@"; do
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

# The Windows programs in build-windows (tests as asked: ON or OFF), then stripped copies zipped
# with the Windows readme.
build_windows() {  # build_windows TESTS [cmake options...]
    local tests=$1
    shift
    build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBRINEMERE_TESTS="$tests" "$@"
    local package=build-windows/package
    rm -rf "$package" build-windows/brinemere-windows.zip
    mkdir -p "$package/brinemere"
    for program in brinemere brinemere-cli; do
        x86_64-w64-mingw32-strip -o "$package/brinemere/$program.exe" "build-windows/app/$program.exe"
    done
    sed 's/$/\r/' platform/windows_readme.txt >"$package/brinemere/README.txt"
    sed 's/$/\r/' LICENSE >"$package/brinemere/LICENSE.txt"
    (cd "$package" && zip -q -r ../brinemere-windows.zip brinemere)
}

# The Linux package: a Release build of the two programs, then CPack's .deb (dependencies from
# dpkg-shlibdeps) in build-package.
build_package() {
    build build-package -DCMAKE_BUILD_TYPE=Release -DBRINEMERE_TESTS=OFF -DBRINEMERE_BENCH=OFF
    (cd build-package && cpack -G DEB >/dev/null)
}

# The page's build: the library and the page shell compiled to WebAssembly. Debian's em++ finds
# its JavaScript optimiser's modules (acorn) only through NODE_PATH. The build installs the page's
# zip library with npm: Debian's nodejs comes without it (package npm); NodeSource's nodejs brings
# its own and conflicts with that package, hence the look for the command first.
# The site's icons are the program's own (the icon tool of the Linux build draws them), from the
# folder given, the Linux build's build/icons, or a native build of that tool alone.
build_web() {  # build_web [ICONS]
    local icons=${1:-}
    if [ -z "$icons" ]; then
        icons=$PWD/build/icons
        [ -f "$icons/brinemere-512.png" ] || icons=$(page_icons)
    fi
    command -v npm >/dev/null || install_missing_packages npm
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBRINEMERE_PAGE_ICONS="$(realpath "$icons")" >/dev/null
    cmake --build build-web -j "$(nproc)"
}

# The program's icons drawn by its icon tool, built natively on its own; prints their folder.
page_icons() {
    install_missing_packages "${RUN_PACKAGES[@]}" >&2
    cmake -S . -B build-icons -G Ninja -DBRINEMERE_TESTS=OFF -DBRINEMERE_BENCH=OFF -DBRINEMERE_APP=OFF >/dev/null
    cmake --build build-icons --target brinemere_icons -j "$(nproc)" >&2
    echo "$PWD/build-icons/icons"
}

case "${1:-run}" in
    run)
        install_missing_packages "${RUN_PACKAGES[@]}"
        build build -DBRINEMERE_TESTS=OFF -DBRINEMERE_BENCH=OFF
        exec ./build/app/brinemere "${@:2}"
        ;;
    test)
        install_missing_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" \
            "${WEB_TEST_PACKAGES[@]}"
        if [ ! -x fuzz/run_fuzz.sh ]; then
            echo "fuzz/run_fuzz.sh is missing or not executable: the test command needs it." >&2
            exit 1
        fi
        find core organisms genetics world pool view ui driver graphics session platform analysis app tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
            xargs -0 "clang-format-$CLANG_VERSION" --dry-run --Werror
        build build -DBRINEMERE_TESTS=ON -DBRINEMERE_BENCH=ON
        ctest --test-dir build --output-on-failure -j "$(nproc)"
        # The Linux package of the programs just tested, checked by lintian and installed on a
        # bare Debian.
        install_missing_packages "${PACKAGE_PACKAGES[@]}"
        (cd build && cpack -G DEB >/dev/null)
        lintian --fail-on error build/brinemere_*_amd64.deb
        if [ "$(id -u)" -eq 0 ]; then bash tests/deb_install_test.sh build/brinemere_*_amd64.deb
        else sudo bash tests/deb_install_test.sh build/brinemere_*_amd64.deb; fi
        # The long tests (label "slow") ran above; under the sanitizers they would only repeat them.
        build build-sanitize -DBRINEMERE_SANITIZE=ON -DBRINEMERE_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" --label-exclude slow
        CLANG_VERSION=$CLANG_VERSION fuzz/run_fuzz.sh 30
        install_missing_packages "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
        build_windows ON -DBRINEMERE_LINUX_CLI="$PWD/build/app/brinemere-cli"
        ctest --test-dir build-windows --output-on-failure -j "$(nproc)"
        # The page in headless Chromium, against the programs of the plain build.
        install_missing_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
        build_web
        python3 tests/web/web_page_test.py build-web build/app/brinemere build/app/brinemere-cli build-web
        python3 tests/web/web_app_test.py build-web/site build/app/brinemere-cli build-web
        echo "All tests passed."
        ;;
    windows)
        install_missing_packages "${WINDOWS_PACKAGES[@]}"
        build_windows OFF
        echo "Built build-windows/app/brinemere.exe, build-windows/app/brinemere-cli.exe and" \
            "build-windows/brinemere-windows.zip"
        ;;
    package)
        install_missing_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
        build_package
        lintian --fail-on error build-package/brinemere_*_amd64.deb
        echo "Built build-package/$(cd build-package && ls brinemere_*_amd64.deb)"
        ;;
    web)
        install_missing_packages "${WEB_PACKAGES[@]}"
        build_web "${2:-}"
        echo "The site to host is build-web/site/: try it with (cd build-web/site && python3 -m http.server 8000)"
        echo "and open http://localhost:8000/"
        ;;
    *)
        echo "usage: $0 run|test|package|windows|web" >&2
        exit 2
        ;;
esac
