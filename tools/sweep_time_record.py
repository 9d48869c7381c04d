#!/usr/bin/env python3
"""Two builds of searchsweep timed against each other on the default set, and
the record of it.

    sweep_time_record.py OUT.json --old DIR --new DIR [--rounds 2] [--runs DIR]
                         [-- FLAG...]

Runs DIR/build/release/searchsweep of the old build, then of the new one,
round after round (old, new, old, new, ...), each with --benchmark_out into
--runs (default: a temporary folder) and any FLAGs after "--". Per run: the
build's commit, the wall time of the command and the processor time it was
given (a host shared with other work stretches the first and barely the
second), the load average before and
after it, the run's closing lines, and where its time went: Google Benchmark's timed loops
(from its JSON), the one-off calls and the waiting for an unshared core
(from its closing lines). Per build: its first two runs compared
by the sweep's own comparison (sweep/report.py compare) in each figure, the
one-off and the repeated: the share of the cases agreeing within 5% and the
share noisy. The host's load moves between runs: the figure to believe is
the new build's wall time over the old one's in each round, run next to it.
docs/timing.md's block "sweep-cost" comes from the record
(tools/sweep_time_figures.py).
"""
import argparse
import datetime
import os
import resource
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import sweepfile, write_json  # noqa: E402
from reporter import results  # noqa: E402
from reporter.compare import agreement  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join("build", "release", "searchsweep")
FIGURES = ("one-off", "repeated")


def commit_of(folder):
    done = subprocess.run(["git", "-C", folder, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    return done.stdout.strip() or "unknown"


def machine():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return f"{line.split(':', 1)[1].strip()}, {os.cpu_count()} processors"
    except OSError:
        pass
    return f"{os.cpu_count()} processors"


UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def timed_seconds(path, clock="real_time"):
    """The seconds Google Benchmark's timer held over a run's repetitions
    (each repetition's time per iteration times its iterations), by the
    wall clock or by the processor time the process was given."""
    runs = sweepfile.load(path).runs
    return sum(b[clock] * UNITS[b.get("time_unit", "ns")] * b["iterations"] for b in runs
               if b.get("run_type") == "iteration" and not b.get("error_occurred"))


def compare(first, second, figure):
    """The comparison's shares, as report.py compare gives them: agreeing
    within 5% (per_floor where both have it) and noisy in each run, in
    `figure`."""
    runs = [results.load(path, figure) for path in (first, second)]
    agreed = agreement(*runs)
    if agreed is None:
        raise SystemExit(f"sweep_time_record: {first} and {second} share no case with a figure")
    noisy = [100 * sum(1 for c in r.cases.values() if c.noisy) / len(r.cases) for r in runs]
    return {"agree": round(agreed.share, 1), "noisy": [round(x, 1) for x in noisy]}


def add_parts(run, out):
    """Where a run's time went: Google Benchmark's timed loops, the one-off
    calls, the waiting and timing again (the closing lines), the rest."""
    figures = sweepfile.closing(run["closing_lines"])
    waiting, one_off = figures.get("waiting"), figures.get("one-off")
    run["timed_seconds"] = round(timed_seconds(out), 1) if os.path.exists(out) else None
    run["timed_processor_seconds"] = round(timed_seconds(out, "cpu_time"), 1) if os.path.exists(out) else None
    run["one_off_seconds"], run["waiting_seconds"] = one_off, waiting


def run_once(label, folder, out, flags):
    program = os.path.join(folder, PROGRAM)
    load_before = os.getloadavg()[0]
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run([program, f"--benchmark_out={out}", *flags], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    processor = after.ru_utime + after.ru_stime - used.ru_utime - used.ru_stime
    run = {"build": label, "commit": commit_of(folder), "file": os.path.basename(out),
           "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
           "wall_seconds": round(wall, 1), "processor_seconds": round(processor, 1), "load_before": round(load_before, 2),
           "load_after": round(os.getloadavg()[0], 2), "exit": done.returncode,
           "closing_lines": sweepfile.closing_lines(done.stderr)}
    add_parts(run, out)
    print(f"{label} {run['commit']}: {wall:.1f} s, load {load_before:.2f} to {run['load_after']:.2f}", flush=True)
    return run


def main(argv):
    if "--" in argv:
        at = argv.index("--")
        argv, flags = argv[:at], argv[at + 1:]
    else:
        flags = []
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out")
    p.add_argument("--old", required=True, help="the old build's source folder (its build/release is used)")
    p.add_argument("--new", default=ROOT, help="the new build's source folder (default: this one)")
    p.add_argument("--rounds", type=int, default=2)
    p.add_argument("--runs", help="the folder for the runs' JSON files (default: a temporary one)")
    args = p.parse_args(argv)
    if args.rounds < 2:
        p.error("--rounds takes 2 or more: each build's agreement compares two of its runs")
    for folder in (args.old, args.new):
        if not os.access(os.path.join(folder, PROGRAM), os.X_OK):
            p.error(f"no {PROGRAM} in {folder}: build it first (cmake --preset release && "
                    "cmake --build --preset release)")
    runs_dir = args.runs or tempfile.mkdtemp(prefix="sweep-time-")
    os.makedirs(runs_dir, exist_ok=True)
    runs, files = [], {"old": [], "new": []}
    for i in range(args.rounds):
        for label, folder in (("old", args.old), ("new", args.new)):
            out = os.path.join(runs_dir, f"{label}-{i + 1}.json")
            runs.append(run_once(label, folder, out, flags))
            files[label].append(out)
    failed = [r for r in runs if r["exit"] != 0]
    if failed:
        raise SystemExit(f"sweep_time_record: {len(failed)} run(s) exited with a failure: "
                         + ", ".join(f"{r['file']} ({r['exit']})" for r in failed))
    record = {
        "command": "tools/sweep_time_record.py OUT.json --old OLD --new NEW --rounds "
                   f"{args.rounds}" + (" -- " + " ".join(flags) if flags else "")
                   + f" (each run: {PROGRAM} --benchmark_out=RUN.json" + (" " + " ".join(flags) if flags else "")
                   + ")",
        "date": runs[0]["date"][:10],
        "machine": machine(),
        "runs": runs,
        "builds": {label: {"commit": commit_of(folder),
                           "figures": {figure: compare(files[label][0], files[label][1], figure)
                                       for figure in FIGURES}}
                   for label, folder in (("old", args.old), ("new", args.new))},
    }
    write_json(args.out, record)
    print(f"wrote {args.out}; runs in {runs_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
