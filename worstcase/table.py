#!/usr/bin/env python3
"""The worst-case run (searchworst's JSON) as a Markdown table: nanoseconds
per text byte for each routine, input shape and needle length, and each
routine's growth from a 16-byte needle to a 4096-byte one on its worst shape.

usage: table.py RUN.json
"""
import os
import sys

# The reader of the project's JSON files (sweep/reporter/sweepfile.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "sweep"))
from reporter import sweepfile  # noqa: E402


def main(path):
    try:
        run = sweepfile.document(path, "searchworst's JSON output")
    except sweepfile.SweepFileError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    try:
        cases = sweepfile.worst_runs(run)
    except sweepfile.SweepFileError as e:
        print(f"error: {path}: {e}", file=sys.stderr)
        return 1
    figures = {}  # routine -> shape -> needle length -> ns per byte
    for routine, shape, length, b in cases:
        if b.get("error_occurred"):
            print(f"error: {b['name']}: {b.get('error_message')}", file=sys.stderr)
            return 1
        figures.setdefault(routine, {}).setdefault(shape, {})[length] = 1e9 / b["bytes_per_second"]
    if not figures:
        print("error: no cases in " + path, file=sys.stderr)
        return 1
    context = run["context"]
    shapes = list(next(iter(figures.values())))
    lengths = sorted(next(iter(next(iter(figures.values())).values())))
    print(f"{context.get('date', '?')}, {context.get('processor', '?')}, {context.get('num_cpus', '?')} processors, "
          f"{context.get('libc', '?')}, PairBlock width {context.get('PairBlock width', '?')}, "
          f"commit {context.get('commit', '?')}: ns per text byte")
    print()
    head = ["routine"] + [f"{s} {m}" for s in shapes for m in lengths] + [f"worst {lengths[-1]}/{lengths[0]}"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for routine, by_shape in figures.items():
        cells = [f"{by_shape[s][m]:.3g}" for s in shapes for m in lengths]
        worst = max(shapes, key=lambda s: by_shape[s][lengths[-1]])
        growth = by_shape[worst][lengths[-1]] / by_shape[worst][lengths[0]]
        print("| " + " | ".join([routine] + cells + [f"{growth:.3g}x ({worst})"]) + " |")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
