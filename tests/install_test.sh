#!/usr/bin/env bash
# What `cmake --install` puts on a Linux system: the programs, their man pages, the desktop entry
# and AppStream metadata (both validated), the icons at every size, the bash completion (driven as
# bash drives it), the licence; and the Windows icon kept in the sources is the one the code draws.
#   install_test.sh BUILD_DIR SOURCE_DIR
# A grep that stops at its first match leaves a writer still writing to SIGPIPE (bash's printf
# writes line by line), which pipefail takes for a failure: the pipelines' greps read it whole.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root=$work/root/usr
for program in brinemere brinemere-cli; do
    [ -x "$root/bin/$program" ] || fail "bin/$program was not installed"
    page="$root/share/man/man1/$program.1.gz"
    [ -s "$page" ] || fail "the man page of $program was not installed"
    MANWIDTH=100 man -l "$page" 2>/dev/null | grep "^NAME" >/dev/null || fail "man cannot show the page of $program"
done
MANWIDTH=200 man -l "$root/share/man/man1/brinemere-cli.1.gz" 2>/dev/null | grep -- "--births-db" >/dev/null ||
    fail "the man page of brinemere-cli does not list the run command's options"
desktop="$root/share/applications/org.brinemere.Brinemere.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -q '^Exec=brinemere --data-folder$' "$desktop" || fail "the desktop entry does not start the program in its own folder"
appstreamcli validate --no-net "$root/share/metainfo/org.brinemere.Brinemere.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
for size in 16 22 24 32 48 64 128 256 512; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/brinemere.png"
    [ -s "$icon" ] || fail "no ${size}x${size} icon"
    python3 - "$icon" "$size" <<'PYTHON' || fail "$icon is not a ${size}x${size} RGBA PNG"
import struct, sys
data = open(sys.argv[1], "rb").read()
width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2]) and (depth, kind) == (8, 6) else 1)
PYTHON
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/brinemere.svg" || fail "no scalable icon"
[ -s "$root/share/doc/brinemere/copyright" ] || fail "no copyright file"

# The completion, as bash calls it: COMP_WORDS and COMP_CWORD set, COMPREPLY read back.
completions() {  # completions WORD...: what completing the last word offers, one a line
    PATH="$root/bin:$PATH" bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
        _brinemere_cli; printf "%s\n" "${COMPREPLY[@]}"' completion \
        "$root/share/bash-completion/completions/brinemere-cli" "$@"
}
[ "$(completions brinemere-cli r | sort | tr '\n' ' ')" = "replay run " ] || fail "brinemere-cli r offers: $(completions brinemere-cli r)"
completions brinemere-cli run --crit | grep -x -- --criterion >/dev/null || fail "run --crit does not complete to --criterion"
[ "$(completions brinemere-cli run --criterion b | tr '\n' ' ')" = "big " ] || fail "run --criterion b offers: $(completions brinemere-cli run --criterion b)"
completions brinemere --rec | grep -x -- --record >/dev/null || fail "brinemere --rec does not complete to --record"

cmp -s "$build/icons/brinemere.ico" "$source_dir/platform/windows/brinemere.ico" ||
    fail "platform/windows/brinemere.ico is not the icon the code draws: copy $build/icons/brinemere.ico over it"
echo "PASS: the programs, man pages, desktop entry, AppStream metadata, icons and completion were installed and work"
