#!/usr/bin/env python3
"""What made an output, as every output of a run records it: --version of both programs, the
manifest, the births database's runs row and the PNG text chunks all give the same version,
command line, seed, criterion and settings; --set refuses what it cannot apply in one line.

    provenance_test.py BRINEMERE_CLI BRINEMERE_APP WORK_DIR
"""
import json
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys

CLI, APP, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def png_texts(path):
    """The iTXt chunks of a PNG: {keyword: text}."""
    with open(path, "rb") as f:
        data = f.read()
    texts, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"iTXt":
            keyword, rest = body.split(b"\0", 1)
            flag, method = rest[0], rest[1]
            _language, _translated, text = rest[2:].split(b"\0", 2)
            check(flag == 0 and method == 0, f"{path}: iTXt {keyword} is compressed")
            texts[keyword.decode("latin-1")] = text.decode("utf-8")
        at += 12 + length
    return texts


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    pattern = r"Brinemere 4\.1 \(source [^ ()]+\)"
    for program, name in ((CLI, "brinemere-cli"), (APP, "brinemere")):
        done = subprocess.run([program, "--version"], capture_output=True, text=True)
        check(done.returncode == 0 and re.fullmatch(f"{name} {pattern}\n", done.stdout),
              f"{name} --version: {done.returncode} {done.stdout!r}")
    version = subprocess.run([CLI, "--version"], capture_output=True, text=True).stdout.strip()

    command = ["run", "--seed", "5", "--criterion", "big", "--frames", "300", "--set", "mutation_rate=0.05",
               "--set", "food_sprout_interval=10", "--births-db", "out/run.sqlite", "--snapshot", "out/pool.png",
               "--traits-csv", "out/traits.csv", "--manifest", "out/run.json"]
    done = subprocess.run([CLI] + command, cwd=WORK, capture_output=True, text=True)
    check(done.returncode == 0, f"the run failed: {done.stderr}")
    with open(os.path.join(WORK, "out", "run.json")) as f:
        manifest = json.load(f)
    expected_line = "brinemere-cli " + " ".join(command)
    check(manifest["command_line"] == expected_line, f"manifest command line {manifest['command_line']!r}")
    check(manifest["seed"] == 5 and manifest["clock"] is None and manifest["criterion"] == "big"
          and manifest["scheme"] is None and manifest["frames"] == 300, f"manifest run fields {manifest}")
    check(f"brinemere-cli Brinemere {manifest['version']} (source {manifest['source_revision']})" == version,
          f"manifest version {manifest['version']} {manifest['source_revision']} against {version}")
    settings = manifest["settings"]
    check(settings["mutation_rate"] == 0.05 and settings["food_sprout_interval"] == 10
          and settings["crossover_rate"] == 0.2, f"manifest settings {settings}")
    listed = listed_outputs(manifest)
    for output in ("out/run.sqlite", "out/pool.png", "out/traits.csv"):
        check(listed.get(output) == os.path.getsize(os.path.join(WORK, output)),
              f"the manifest lists {output} as {listed.get(output)} bytes")

    row = sqlite3.connect(os.path.join(WORK, "out", "run.sqlite")).execute(
        "SELECT seed, clock, criterion, version, command_line, settings FROM runs").fetchall()
    check(len(row) == 1 and row[0][:3] == (5, None, "big") and row[0][3] == version
          and row[0][4] == expected_line and json.loads(row[0][5]) == settings, f"the runs row {row}")

    texts = png_texts(os.path.join(WORK, "out", "pool.png"))
    check(texts.get("Software") == version, f"the PNG's Software text {texts.get('Software')!r}")
    picture = json.loads(texts.get("Brinemere run", "{}"))
    without_outputs = {k: v for k, v in manifest.items() if k != "outputs"}
    check(picture == without_outputs, f"the PNG's run text {picture} against the manifest {without_outputs}")

    # Refusals: one line, exit status 2, nothing written.
    for program, assignment, reason in ((CLI, "no_such=1", "no setting is named 'no_such'"),
                                        (CLI, "mutation_rate=2", "mutation_rate: 2 is outside 0..1"),
                                        (APP, "mate_candidates=20", "mate_candidates: 20 is outside 1..19")):
        arguments = [program, "run", "--frames", "10", "--save", "refused.brm", "--set", assignment]
        if program == APP:
            arguments = [program, "--set", assignment]
        done = subprocess.run(arguments, cwd=WORK, capture_output=True, text=True)
        lines = done.stderr.splitlines()
        check(done.returncode == 2 and len(lines) == 1 and reason in lines[0],
              f"{os.path.basename(program)} --set {assignment}: {done.returncode} {done.stderr!r}")
    check(not os.path.exists(os.path.join(WORK, "refused.brm")), "a refused --set still saved a pool")
    if failures:
        sys.exit(f"{len(failures)} checks failed")
    print("PASS: --version, the manifest, the runs row and the PNG text chunks agree on what made the run")


def listed_outputs(manifest):
    return {o["file"]: o["bytes"] for o in manifest["outputs"]}


main()
