#!/usr/bin/env python3
"""Species alive over time in a run recorded with `brinemere-cli run --births-db`, had the run
grouped its paddlets with other distances: for each distance given, the births of the record are
assigned again by the program's rule (the first living species, in the order they arose, whose
representative genome lies within the distance, else a new one) and the species alive are
counted at every sample, beside the number that arose up to then. Used to choose the species_distance setting; with the program's own distance it
repeats the `species` column the run recorded (up to births and deaths in the same frame).

    tools/species_counts.py RUN.sqlite 0.04 0.06 0.08 > counts.csv
"""
import sqlite3
import sys

IDLE = {10 + 13 * c + 6 for c in range(6)}
COMPARED = [g for g in range(88) if g not in IDLE]


def main():
    name, distances = sys.argv[1], [float(d) for d in sys.argv[2:]]
    db = sqlite3.connect(name)
    run = db.execute("SELECT MAX(run_id) FROM runs").fetchone()[0]
    births = db.execute("SELECT serial, clock, first_parent, genome, species FROM births"
                        " WHERE run_id = ? ORDER BY serial", (run,)).fetchall()
    deaths = dict(db.execute("SELECT serial, clock FROM deaths WHERE run_id = ?", (run,)).fetchall())
    samples = [c for (c,) in db.execute("SELECT clock FROM samples WHERE run_id = ? ORDER BY clock", (run,))]
    genes = {serial: bytes(genome[g] for g in COMPARED) for serial, _, _, genome, _ in births}
    events = sorted([(clock, 1, serial) for serial, clock, _, _, _ in births] +
                    [(clock, 0, serial) for serial, clock in deaths.items()])
    first_parent = {serial: parent for serial, _, parent, _, _ in births}
    counts = {d: [] for d in distances}
    arisen = {d: [] for d in distances}
    agree = {d: 0 for d in distances}
    recorded = {serial: species for serial, _, _, _, species in births}
    for d in distances:
        limit = int(d * 255 * len(COMPARED))
        table = []  # [id, representative, members]
        species_of = {}
        e = 0
        for sample in samples:
            while e < len(events) and events[e][0] <= sample:
                _, kind, serial = events[e]
                e += 1
                if kind == 0:
                    if serial in species_of:
                        table[species_of[serial] - 1][2] -= 1
                    continue
                mine = genes[serial]
                found = 0
                for entry in table:
                    if entry[2] > 0 and sum(abs(a - b) for a, b in zip(mine, entry[1])) <= limit:
                        found = entry[0]
                        break
                if not found:
                    table.append([len(table) + 1, mine, 0])
                    found = len(table)
                species_of[serial] = found
                table[found - 1][2] += 1
                agree[d] += found == recorded[serial]
            counts[d].append(sum(1 for entry in table if entry[2] > 0))
            arisen[d].append(len(table))
    print("clock," + ",".join("alive_%g,arisen_%g" % (d, d) for d in distances))
    for i, sample in enumerate(samples):
        print("%d,%s" % (sample, ",".join("%d,%d" % (counts[d][i], arisen[d][i]) for d in distances)))
    for d in distances:
        print("distance %g: %d of %d births in the recorded species" % (d, agree[d], len(births)), file=sys.stderr)


main()
