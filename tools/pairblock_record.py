#!/usr/bin/env python3
"""Turns interleaved searchsweep runs of two builds into one CSV record: each
case's cycles per byte as a ratio to the floor (floor_strlen on the same text
and size) within its own run, the median of those ratios over the runs of
each build, and the second build's median over the first's.

  tools/pairblock_record.py OUT.csv --command 'searchsweep ...' \\
      --first NAME RUN.json [RUN.json ...] --second NAME RUN.json [RUN.json ...]

The record opens with '#' lines: the command, each run's date, the machine,
the C library and the builds' names (say which commit each is). A case's
figure in a run is the reporter's per_floor of the repeated figure (its
lowest repetition over the floor's pace on its text; sweep/reporter/results.py).
"""
import argparse
import csv
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import DocError, reporter_modules  # noqa: E402


def ratios(path):
    """{case: its ratio to the floor} for one run, and its context."""
    results_module, _, _ = reporter_modules(None)
    try:
        results = results_module.load(path, results_module.rules.REPEATED)
    except results_module.ReportError as e:
        raise DocError(str(e)) from None
    out = {c.name: c.per_floor for c in results.figured()
           if c.per_floor is not None and results.kind(c.parsed.contender) != results_module.rules.FLOOR}
    return out, results.sweep.context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--command", required=True)
    parser.add_argument("--first", nargs="+", required=True, metavar=("NAME", "RUN"))
    parser.add_argument("--second", nargs="+", required=True, metavar=("NAME", "RUN"))
    args = parser.parse_args()
    builds = []
    for name, *paths in (args.first, args.second):
        if not paths:
            sys.exit("pairblock_record: each build needs a name and at least one run")
        try:
            builds.append((name, [ratios(p) for p in paths]))
        except DocError as e:
            sys.exit(f"pairblock_record: {e}")
    cases = sorted(set.intersection(*(set(r) for _, runs in builds for r, _ in runs)))
    with open(args.out, "w", newline="") as f:
        context = builds[0][1][0][1]
        f.write(f"# command: {args.command}\n")
        f.write(f"# machine: {context.get('host_name')}, {context.get('num_cpus')} processors, "
                f"{context.get('mhz_per_cpu')} MHz; {context.get('libc')}\n")
        for name, runs in builds:
            f.write(f"# {name}: runs of {', '.join(c.get('date', '?') for _, c in runs)}\n")
        f.write("# figures: per_floor (the lowest repetition over the floor's pace) in each run; median over the "
                "runs\n")
        writer = csv.writer(f, lineterminator="\n")
        first, second = builds[0][0], builds[1][0]
        writer.writerow(["case", first, second, f"{second}/{first}"])
        for case in cases:
            medians = [statistics.median(r[case] for r, _ in runs) for _, runs in builds]
            writer.writerow([case, f"{medians[0]:.3f}", f"{medians[1]:.3f}", f"{medians[1] / medians[0]:.3f}"])


if __name__ == "__main__":
    main()
