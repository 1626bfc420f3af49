#!/usr/bin/env bash
# The .deb on a bare Debian (debootstrap's minbase: no compiler, no libraries), as a newcomer's
# machine has it: apt installs it with the dependencies dpkg-shlibdeps found, then the installed
# brinemere-cli runs a pool, and the installed window, started as its desktop entry starts it,
# opens under Xvfb with its icon (_NET_WM_ICON), works in $XDG_DATA_HOME/brinemere and saves its
# pool there when told to close. Needs root (chroot) and a Debian mirror.
#   deb_install_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "FAIL: the bare-Debian install test needs root (debootstrap and chroot)"; exit 1; }
command -v debootstrap >/dev/null || { echo "FAIL: debootstrap is not installed (./build.sh installs it)"; exit 1; }
root=$(mktemp -d /tmp/brinemere-bare-debian.XXXXXX)
cleanup() {
    umount -l "$root/proc" "$root/dev" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
started=$(date +%s)
# BRINEMERE_BARE_DEBIAN: a folder holding a bare Debian made before, copied instead of made anew.
if [ -n "${BRINEMERE_BARE_DEBIAN:-}" ] && [ -x "$BRINEMERE_BARE_DEBIAN/bin/bash" ]; then
    cp -a "$BRINEMERE_BARE_DEBIAN/." "$root/"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -n 20 "$root.log"; rm -f "$root.log"; echo "FAIL: debootstrap could not make a bare Debian"; exit 1; }
    rm -f "$root.log"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp "$deb" "$root/tmp/brinemere.deb"
in_debian() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_debian apt-get update -qq >/dev/null
install_started=$(date +%s)
in_debian env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/brinemere.deb \
    >/dev/null || { echo "FAIL: apt could not install the package on a bare Debian"; exit 1; }
install_seconds=$(($(date +%s) - install_started))
in_debian brinemere-cli --version || { echo "FAIL: the installed brinemere-cli --version failed"; exit 1; }
in_debian sh -c 'cd /tmp && brinemere-cli run --seed 3 --frames 200 --save /tmp/cli.brm' ||
    { echo "FAIL: the installed brinemere-cli could not run a pool"; exit 1; }
[ -s "$root/tmp/cli.brm" ] || { echo "FAIL: the installed brinemere-cli saved no pool"; exit 1; }

# The window: Xvfb and xprop are the test's own, not the package's dependencies.
in_debian env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb x11-utils \
    >/dev/null || { echo "FAIL: could not install Xvfb in the bare Debian"; exit 1; }
in_debian sh -c '
    set -u
    app=""
    # The X server picks a display no other server uses (the chroot shares the abstract sockets
    # of the machine'"'"'s X servers) and says which; whatever ends the check ends both programs.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 & xvfb=$!
    trap '"'"'[ -n "$app" ] && kill -9 $app 2>/dev/null; kill $xvfb 2>/dev/null'"'"' EXIT
    tries=0
    until [ -s /tmp/display ]; do
        tries=$((tries + 1)); kill -0 $xvfb 2>/dev/null || exit 11; [ $tries -lt 300 ] || exit 11; sleep 0.1
    done
    export DISPLAY=:$(cat /tmp/display) HOME=/home/newcomer XDG_DATA_HOME=/home/newcomer/.local/share
    mkdir -p /home/newcomer && cd /home/newcomer
    tries=0
    until xprop -root >/dev/null 2>&1; do tries=$((tries + 1)); [ $tries -lt 300 ] || exit 11; sleep 0.1; done
    brinemere --data-folder >/tmp/window.log 2>&1 & app=$!
    tries=0
    # Shown means ready: the program maps its window once its signal handlers are in place.
    until xwininfo -name "Brinemere version 4.1" 2>/dev/null | grep -q "Map State: IsViewable"; do
        tries=$((tries + 1)); kill -0 $app 2>/dev/null || exit 12; [ $tries -lt 600 ] || exit 12; sleep 0.1
    done
    xprop -name "Brinemere version 4.1" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" || exit 13
    kill -TERM $app; wait $app; status=$?; app=""
    [ $status -eq 0 ] || exit 14
    [ -s /home/newcomer/.local/share/brinemere/recent_pool_version_4.brm ] || exit 15
    [ ! -e /home/newcomer/recent_pool_version_4.brm ] || exit 16
' || {
    status=$?
    cat "$root/tmp/window.log" 2>/dev/null || true
    case $status in
        11) echo "FAIL: Xvfb did not start in the bare Debian" ;;
        12) echo "FAIL: the installed window did not show" ;;
        13) echo "FAIL: the installed window showed no 64 x 64 _NET_WM_ICON" ;;
        14) echo "FAIL: the installed window did not end cleanly on SIGTERM" ;;
        15) echo "FAIL: the installed window left no autosave in \$XDG_DATA_HOME/brinemere" ;;
        16) echo "FAIL: the installed window saved into the home folder" ;;
        *) echo "FAIL: the window check ended with status $status" ;;
    esac
    exit 1
}
echo "PASS: on a bare Debian, apt installed $(basename "$deb") ($(stat -c %s "$deb") bytes) with its dependencies in" \
    "${install_seconds} s; brinemere-cli ran a pool, and the window showed its icon and saved into" \
    "\$XDG_DATA_HOME/brinemere ($(($(date +%s) - started)) s in all)"
