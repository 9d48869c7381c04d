#!/usr/bin/env python3
"""How much where a text's pages fall moves a scan of it: runs of the floor's
own cases with many repetitions, each repetition at the next of the text's
places in memory (every TextPlacements-th repetition at the same place),
taken apart place by place and in two halves of the run.

usage: placements_record.py [--commit=C] [--places=5] OUT.json RUN.json ...
    each RUN.json from searchsweep --sweep_cpu=N
        --benchmark_filter='^floor_strlen/[a-z_]+/any/(65536|1048576)$'
        --benchmark_repetitions=20 --benchmark_out=RUN.json

OUT.json holds, per run and text, each place's lowest cycles per call in the
run's first and in its second half of repetitions: a place that is as fast
in both halves, and faster or slower than the others, shows a state of the
pages that lasts the run; with the machine, glibc and commit.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import read_json, write_json  # noqa: E402
from record_writers import ROOT, git_commit, glibc_version, machine_words  # noqa: E402

COMMAND = ("searchsweep --sweep_cpu=14 --benchmark_filter='^floor_strlen/[a-z_]+/any/(65536|1048576)$' "
           "--benchmark_repetitions=20 --benchmark_out=RUN.json")


def places_of(document, places):
    """{case: [[first half's lowest per place], [second half's]]}."""
    repetitions = {}
    for row in document["benchmarks"]:
        if row.get("run_type") == "iteration" and not row.get("error_occurred") and "cycles/call" in row:
            repetitions.setdefault(row["run_name"], []).append((row["repetition_index"], row["cycles/call"]))
    out = {}
    for name, rows in sorted(repetitions.items()):
        half = (max(i for i, _ in rows) + 1) // 2
        lowest = [[None] * places, [None] * places]
        for index, cycles in rows:
            held = lowest[0 if index < half else 1]
            place = index % places
            held[place] = cycles if held[place] is None else min(held[place], cycles)
        if all(v is not None for h in lowest for v in h):
            out[name] = [[round(v, 1) for v in h] for h in lowest]
    return out


def main(argv):
    commit, places = None, 5
    while argv and argv[0].startswith("--"):
        key, _, value = argv[0][2:].partition("=")
        if key == "commit":
            commit = value
        elif key == "places":
            places = int(value)
        else:
            print(__doc__, file=sys.stderr)
            return 2
        argv = argv[1:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    record = {"what": "each place's lowest floor cycles per call, in each half of a run's repetitions",
              "command": COMMAND, "places": places, "machine": machine_words(), "glibc": glibc_version(),
              "commit": commit or git_commit(ROOT), "runs": []}
    for path in argv[1:]:
        document = read_json("", path)
        record["runs"].append({"date": document["context"].get("date", ""), "cases": places_of(document, places)})
    write_json(argv[0], record)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
