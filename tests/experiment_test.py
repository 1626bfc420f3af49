#!/usr/bin/env python3
"""brinemere-cli experiment on a small file (2 conditions x 3 seeds x 3000 frames):

- killed once two runs have ended, then started again: the second session runs exactly the runs
  that had no complete manifest, and leaves the complete ones as they were;
- summary.csv: every mean, sd and 95 % CI recomputed here from the runs' own traits.csv files
  with Python's statistics module and the t quantile (scipy, or a table for the small n used);
- endpoints.csv: the final values, Welch's test and Cohen's d recomputed the same way;
- the Snakemake workflow writes the same tidy.csv, summary.csv and endpoints.csv, byte for byte;
- a changed file is refused over the folder without --force; with it only the changed runs run.

    experiment_test.py BRINEMERE_CLI SOURCE_DIR WORK_DIR
"""
import csv
import json
import math
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

CLI, SOURCE, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
SNAKEFILE = os.path.join(SOURCE, "workflows", "Snakefile")

EXPERIMENT = """name = "big-vs-small"
frames = 3000
seeds = [1, 2, 3]            # or seeds = "1-8"
record = ["traits"]         # stats, traits, births
summarise = ["mean_mass"]    # any column of the traits or stats CSV
[[condition]]
name = "big"
criterion = "big"
[[condition]]
name = "small"
criterion = "small"
settings = { }               # NAME = VALUE, as --set
"""
RUNS = [f"{c}-{s}" for c in ("big", "small") for s in (1, 2, 3)]

try:
    from scipy import stats as scipy_stats
except ImportError:
    scipy_stats = None

# Two-sided 95 % quantiles of Student's t for whole degrees of freedom.
T_975 = {1: 12.706204736174707, 2: 4.302652729749464, 3: 3.182446305284263, 4: 2.7764451051977934,
         5: 2.570581835636314, 6: 2.4469118511449692, 7: 2.3646242515927849}


def t_975(df):
    if scipy_stats is not None:
        return scipy_stats.t.ppf(0.975, df)
    return T_975[int(df)]


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def close(a, b, rel=1e-9):
    return math.isclose(float(a), float(b), rel_tol=rel, abs_tol=1e-9)


def session_starts(folder):
    """The runs each session of runs.log started, session by session."""
    sessions = []
    with open(os.path.join(folder, "runs.log")) as log:
        for line in log:
            if line.startswith("session "):
                sessions.append([])
            elif line.startswith("start "):
                sessions[-1].append(line.split()[1])
    return sessions


def complete_runs(folder):
    done = {}
    for run in RUNS:
        manifest = os.path.join(folder, "runs", run, "manifest.json")
        if os.path.exists(manifest):
            with open(manifest, "rb") as f:
                done[run] = (f.read(), os.stat(manifest).st_mtime_ns)
    return done


def processes_in(folder):
    """Processes whose working folder is `folder` (the runner's children work there)."""
    real = os.path.realpath(folder)
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                if os.readlink(f"/proc/{pid}/cwd") == real:
                    found.append(int(pid))
            except OSError:
                pass
    return found


def wait_for(predicate, what, limit=300):
    """Waits for a state (not for a time): `limit` seconds only bound a hung run."""
    deadline = time.monotonic() + limit
    while not predicate():
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: gave up waiting for {what}")
        time.sleep(0.05)


def ended_runs(folder):
    try:
        with open(os.path.join(folder, "runs.log")) as log:
            return sum(1 for line in log if line.startswith("end "))
    except OSError:
        return 0


def kill_and_resume(toml, folder):
    runner = subprocess.Popen([CLI, "experiment", toml, "--jobs", "2"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    wait_for(lambda: ended_runs(folder) >= 2, "two runs to end")
    runner.send_signal(signal.SIGKILL)
    runner.wait()
    wait_for(lambda: not processes_in(folder), "the killed runner's runs to stop")
    kept = complete_runs(folder)
    missing = [r for r in RUNS if r not in kept]
    check(len(kept) >= 2 and missing, f"the kill left {len(kept)} complete runs of {len(RUNS)}")
    check(not os.path.exists(os.path.join(folder, "summary.csv")), "a killed experiment wrote summary.csv")
    done = subprocess.run([CLI, "experiment", toml, "--jobs", "2"], capture_output=True, text=True)
    check(done.returncode == 0, f"the resumed experiment failed: {done.stderr}")
    report = json.loads(done.stdout)
    sessions = session_starts(folder)
    check(len(sessions) == 2, f"runs.log holds {len(sessions)} sessions")
    check(sorted(sessions[-1]) == sorted(missing),
          f"the resumed session started {sorted(sessions[-1])}, the missing runs were {sorted(missing)}")
    check(report["ran"] == len(missing) and report["kept"] == len(kept), f"the runner said {report}")
    after = complete_runs(folder)
    for run, before in kept.items():
        check(after.get(run) == before, f"{run}: its complete manifest was written again")


def read_rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def run_values(folder, variable):
    """{condition: {time: [values of the seeds]}} from the runs' own traits.csv files."""
    values = {}
    for run in RUNS:
        condition = run.rsplit("-", 1)[0]
        for row in read_rows(os.path.join(folder, "runs", run, "traits.csv")):
            if row[variable] != "":
                values.setdefault(condition, {}).setdefault(float(row["time"]), []).append(float(row[variable]))
    return values


def check_summary(folder):
    values = run_values(folder, "mean_mass")
    rows = read_rows(os.path.join(folder, "summary.csv"))
    check(len(rows) == sum(len(times) for times in values.values()), f"summary.csv has {len(rows)} rows")
    for row in rows:
        seeds = values[row["condition"]][float(row["time"])]
        n = len(seeds)
        mean = statistics.mean(seeds)
        sd = statistics.stdev(seeds)
        half = t_975(n - 1) * sd / math.sqrt(n)
        where = f"summary.csv {row['condition']} at {row['time']}"
        check(int(row["n"]) == n == 3, f"{where}: n {row['n']}")
        check(close(row["mean"], mean) and close(row["sd"], sd), f"{where}: mean/sd {row['mean']} {row['sd']}")
        check(close(row["ci_low"], mean - half) and close(row["ci_high"], mean + half),
              f"{where}: CI {row['ci_low']}..{row['ci_high']} against {mean - half}..{mean + half}")


def check_endpoints(folder):
    values = run_values(folder, "mean_mass")
    final = {c: by_time[max(by_time)] for c, by_time in values.items()}
    rows = read_rows(os.path.join(folder, "endpoints.csv"))
    check(len(rows) == 3, f"endpoints.csv has {len(rows)} rows")
    for row in rows:
        a = final[row["condition"]]
        if row["versus"] == "":
            half = t_975(len(a) - 1) * statistics.stdev(a) / math.sqrt(len(a))
            check(close(row["estimate"], statistics.mean(a)) and close(row["ci_high"], statistics.mean(a) + half),
                  f"endpoints.csv {row['condition']}: {row['estimate']} {row['ci_high']}")
            continue
        b = final[row["versus"]]
        va, vb = statistics.variance(a) / len(a), statistics.variance(b) / len(b)
        df = (va + vb) ** 2 / (va ** 2 / (len(a) - 1) + vb ** 2 / (len(b) - 1))
        difference = statistics.mean(a) - statistics.mean(b)
        pooled = math.sqrt(((len(a) - 1) * statistics.variance(a) + (len(b) - 1) * statistics.variance(b))
                           / (len(a) + len(b) - 2))
        check(close(row["estimate"], difference), f"endpoints.csv difference {row['estimate']} against {difference}")
        check(close(row["df"], df), f"endpoints.csv Welch df {row['df']} against {df}")
        check(close(row["cohens_d"], difference / pooled), f"endpoints.csv d {row['cohens_d']}")
        if scipy_stats is not None:
            welch = scipy_stats.ttest_ind(a, b, equal_var=False)
            check(close(row["t"], welch.statistic) and close(row["p_value"], welch.pvalue, 1e-7),
                  f"endpoints.csv t, p {row['t']} {row['p_value']} against {welch.statistic} {welch.pvalue}")
            half = scipy_stats.t.ppf(0.975, df) * math.sqrt(va + vb)
            check(close(row["ci_low"], difference - half), f"endpoints.csv difference CI {row['ci_low']}")


def check_figures(folder):
    png = os.path.join(folder, "figures", "mean_mass.png")
    with open(png, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (1020, 765),
          "figures/mean_mass.png is no 1020x765 PNG")
    with open(os.path.join(folder, "figures", "mean_mass.svg")) as f:
        svg = f.read()
    for text in ("big", "small", "mean mass (mass units)", "time (thousand frames)"):
        check(text in svg, f"figures/mean_mass.svg lacks '{text}'")


def check_workflow(toml, folder):
    other = os.path.join(WORK, "workflow")
    done = subprocess.run(["snakemake", "--cores", "2", "-q", "-s", SNAKEFILE, "--config", f"experiment={toml}",
                           f"out={other}", f"cli={CLI}"], cwd=WORK, capture_output=True, text=True)
    check(done.returncode == 0, f"snakemake failed: {done.stderr[-2000:]}")
    for table in ("tidy.csv", "summary.csv", "endpoints.csv"):
        with open(os.path.join(folder, table), "rb") as a, open(os.path.join(other, table), "rb") as b:
            check(a.read() == b.read(), f"{table}: the workflow's differs from the runner's")


def check_changed_file(toml, folder):
    with open(toml, "w") as f:
        f.write(EXPERIMENT.replace("settings = { }", "settings = { mutation_rate = 0.05 }"))
    refused = subprocess.run([CLI, "experiment", toml], capture_output=True, text=True)
    check(refused.returncode == 2 and "--force" in refused.stderr and len(refused.stderr.splitlines()) == 1,
          f"a changed file was not refused in one line: {refused.returncode} {refused.stderr}")
    forced = subprocess.run([CLI, "experiment", toml, "--force", "--jobs", "2"], capture_output=True, text=True)
    check(forced.returncode == 0, f"--force failed: {forced.stderr}")
    check(sorted(session_starts(folder)[-1]) == ["small-1", "small-2", "small-3"],
          f"--force ran {session_starts(folder)[-1]}, not the changed condition's runs")
    with open(os.path.join(folder, "runs", "small-1", "manifest.json")) as f:
        check(json.load(f)["settings"]["mutation_rate"] == 0.05, "the changed run's manifest lacks its setting")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    toml = os.path.join(WORK, "big-vs-small.toml")
    with open(toml, "w") as f:
        f.write(EXPERIMENT)
    folder = os.path.join(WORK, "big-vs-small")
    kill_and_resume(toml, folder)
    check_summary(folder)
    check_endpoints(folder)
    check_figures(folder)
    check_workflow(toml, folder)
    check_changed_file(toml, folder)
    if failures:
        sys.exit(f"{len(failures)} checks failed")
    print("PASS: the experiment runner resumes, its tables agree with an independent computation and "
          "with the Snakemake workflow's")


main()
