#!/usr/bin/env python3
"""The worst set's figures (docs/worst-case.md), from runs of
searchsweep --sweep_set=worst kept in results/.

    worst_figures.py record OUT.json RUN.json [RUN.json ...] --log LOG ... --wall S ...
                     --load-before L ... --load-after L ... --machine M --commit C [--quick]
        the runs as one compact record: per run its date, load, time and
        closing lines, and each contender's cycles per byte on every worst
        shape by needle length (the growth table's figures)

The table is the summary's (sweep/reporter/growth.py), from the first run;
its last column is each contender's growth in every run, so that the growth
is read as it holds across runs."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from adversary_figures import closing  # noqa: E402
from records import DocError, read_json, record_link, reporter_modules, write_json  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = "results/worst-2027-01-03.json"
COMMAND = "searchsweep --sweep_set=worst --benchmark_out=RUN.json"


def make_record(args):
    results_module, _, summary = reporter_modules(ROOT)
    from reporter import growth  # noqa: E402  (beside the modules found above)
    n = len(args.run)
    for name, values in (("--log", args.log), ("--wall", args.wall), ("--load-before", args.load_before),
                         ("--load-after", args.load_after)):
        if len(values) != n:
            raise DocError(f"{name} is given {len(values)} times for {n} runs")
    runs, kinds, size, figure = [], {}, None, None
    for i, path in enumerate(args.run):
        document = read_json("", path)
        results = results_module.Results(document, path)
        if results.sweep.set != growth.WORST_SET:
            raise DocError(f"{path}: not a run of the worst set (its context's set is "
                           f"{results.sweep.set!r})")
        figs, run_size = growth.figures(results)
        if size is not None and run_size != size:
            raise DocError(f"{path}: its text size {run_size} is not the first run's {size}")
        size, figure = run_size, results.figure
        kinds.update({c: results.kind(c) for c in figs})
        with open(args.log[i], encoding="utf-8", errors="replace") as f:
            console = f.read()
        context = results.sweep.context
        runs.append({
            "date": context.get("date", ""),
            "load average before": args.load_before[i],
            "load average after": args.load_after[i],
            "wall seconds": args.wall[i],
            "closing lines": closing(console),
            "failed": len(results.failed()),
            "figures": {c: {s: {str(m): round(v, 6) for m, v in sorted(by_length.items())}
                            for s, by_length in by_shape.items()} for c, by_shape in figs.items()},
        })
    first = read_json("", args.run[0]).get("context", {})
    record = {
        "what": "the worst set: each contender's cycles per byte on every worst shape by needle length",
        "command": COMMAND + (" --sweep_quick" if args.quick else " (default flags)"),
        "machine": args.machine,
        "glibc": first.get("libc", first.get("glibc", "")),
        "dispatch PairBlock": first.get("dispatch PairBlock", ""),
        "commit": args.commit,
        "size": size,
        "figure": figure,
        "kinds": dict(sorted(kinds.items())),
        "runs": runs,
    }
    write_json(args.out, record)
    return 0


def _figures(run):
    return {c: {s: {int(m): v for m, v in by_length.items()} for s, by_length in by_shape.items()}
            for c, by_shape in run["figures"].items()}


def run_words(run):
    return (f"{run['date'][:16].replace('T', ' ')} UTC, load average {run['load average before']} before and "
            f"{run['load average after']} after, {run['wall seconds']:.0f} s")


def gen_worst_case(root, doc):
    """docs/worst-case.md's table: the summary's growth table of the first
    run, with each contender's growth in every run beside it."""
    _, _, summary = reporter_modules(root)
    from reporter import growth  # noqa: E402
    record = read_json(root, RECORD)
    runs = record["runs"]
    figs = _figures(runs[0])
    lines = growth.table(figs, record["kinds"], summary.num)
    if not lines:
        raise DocError(f"{RECORD}: no figures for the table")
    letters = [chr(ord("A") + i) for i in range(len(runs))]
    others = [_figures(r) for r in runs[1:]]
    lines[0] += "".join(f" growth in {x} |" for x in letters[1:])
    lines[1] += "---:|" * len(others)
    for i, line in enumerate(lines[2:], start=2):
        contender = line.split(" | ")[0][2:]
        for other in others:
            g = growth.growth(other.get(contender, {}))
            lines[i] += f" {summary.num(g[0]) + '× (' + g[1] + ')' if g else '-'} |"
    head = (f"{len(runs)} runs of `{record['command']}` on {record['machine']}, {record['glibc']}, "
            f"`PairBlock` dispatching to `{record['dispatch PairBlock']}`, commit {record['commit']} "
            f"({record_link(RECORD, doc)}): "
            + "; ".join(f"{x} {run_words(r)}" for x, r in zip(letters, runs))
            + f". Cycles per byte of the {record['size']}-byte text in run A (the {record['figure']} figure, as the "
              "summary reads it); the growth columns are each run's own ratio of its longest needle's "
              "figure to its shortest's.")
    return [head, ""] + lines


GENERATORS = {
    "worst-case": gen_worst_case,
}


def main(argv):
    parser = argparse.ArgumentParser(prog="worst_figures.py")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("record")
    p.add_argument("out")
    p.add_argument("run", nargs="+")
    p.add_argument("--log", action="append", default=[], help="a run's console (stderr), for its closing lines")
    p.add_argument("--wall", action="append", type=float, default=[])
    p.add_argument("--load-before", action="append", default=[])
    p.add_argument("--load-after", action="append", default=[])
    p.add_argument("--machine", required=True)
    p.add_argument("--commit", required=True)
    p.add_argument("--quick", action="store_true", help="the runs were made with --sweep_quick")
    args = parser.parse_args(argv)
    try:
        return make_record(args)
    except DocError as e:
        print(f"worst_figures.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
