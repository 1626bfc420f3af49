#!/usr/bin/env bash
# brinemere-cli.exe under Wine records what made a run as the Linux brinemere-cli does: a --version
# line of the same form, the same manifest and iTXt chunks in its PNG (but for the source revision,
# as the two builds may have been configured at different commits, and the outputs' sizes: the
# Windows PNG is stored uncompressed), and --set refusals in one line with exit status 2.
#   wine_provenance_test.sh WINE_RUN PREFIX BRINEMERE_CLI.exe LINUX_BRINEMERE_CLI
set -euo pipefail
wine_run=$1 prefix=$2 windows_cli=$3 linux_cli=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

windows_version=$(bash "$wine_run" "$prefix" "$windows_cli" --version | tr -d '\r')
[[ "$windows_version" =~ ^brinemere-cli\ Brinemere\ 4\.1\ \(source\ [^\ \(\)]+\)$ ]] || fail "--version: '$windows_version'"

arguments=(run --seed 5 --criterion big --frames 300 --set mutation_rate=0.05 --snapshot pool.png --manifest run.json)
mkdir "$work/windows" "$work/linux"
(cd "$work/windows" && bash "$wine_run" "$prefix" "$windows_cli" "${arguments[@]}" >/dev/null) || fail "the run under Wine failed"
(cd "$work/linux" && "$linux_cli" "${arguments[@]}" >/dev/null) || fail "the Linux run failed"
python3 - "$work" <<'PYTHON' || fail "the records differ"
import json, struct, sys
work = sys.argv[1]

def texts(path):
    data, at, found = open(path, "rb").read(), 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"iTXt":
            keyword, rest = data[at + 8:at + 8 + length].split(b"\0", 1)
            found[keyword.decode()] = rest[2:].split(b"\0", 2)[2].decode()
        at += 12 + length
    return found

manifests = [json.load(open(f"{work}/{side}/run.json")) for side in ("windows", "linux")]
pictures = [texts(f"{work}/{side}/pool.png") for side in ("windows", "linux")]
runs = [json.loads(p["Brinemere run"]) for p in pictures]
ok = all(p["Software"] == f"brinemere-cli Brinemere {m['version']} (source {m['source_revision']})"
         for p, m in zip(pictures, manifests))
for m in manifests + runs:
    m.pop("outputs", None)
    m.pop("source_revision")
ok = ok and manifests[0] == manifests[1] == runs[0] == runs[1]
print(manifests[0]["settings"]["mutation_rate"], "from the manifests" if ok else f"{manifests} {pictures}")
sys.exit(0 if ok and manifests[0]["settings"]["mutation_rate"] == 0.05 else 1)
PYTHON

status=0
refusal=$(cd "$work" && bash "$wine_run" "$prefix" "$windows_cli" run --set no_such=1 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] && [ "$(printf '%s\n' "$refusal" | wc -l)" -eq 1 ] && [[ "$refusal" == *"no setting is named 'no_such'"* ]] ||
    fail "--set no_such=1 under Wine: exit $status, '$refusal'"
echo "PASS: brinemere-cli.exe under Wine gives the Linux --version line, manifest and PNG texts, and refuses a bad --set in one line"
