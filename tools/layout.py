#!/usr/bin/env python3
"""How much searchbench's figures depend on where the linker puts the code.

The tool relinks the build's own object files into layout variants: padding of
several sizes before the search routines (below a cache line, whole lines, a
few KiB) and the routines in several orders. Nothing else differs, and before
anything is timed it checks that every routine's machine code is the same in
every variant: the bytes of the routine in the variant equal the bytes of its
object file except in the fields the linker fills in (call and data
displacements); only the address moves.

Every variant then runs several times, interleaved, each run pinned to one
processor, and the tool judges each test from the report's pass means
(docs/layout.md has the rule and why):

- a test's figure in a run is its second-lowest pass mean of the 8: another
  program on the core only lengthens a pass, and up to six disturbed passes
  leave that figure alone;
- a run is disturbed when its tests slowed unevenly: each test's figure over
  its best in any run, the middle half of the tests more than 10% apart.
  Such a run is retaken (at most as many retakes as runs) and left out;
- in a steady run each test's figure over crt_strstr's is divided by the run's
  level, the median over the routines' tests of their ratio over its usual
  value: whatever moved every test of the run together (the clock, the
  yardstick crt_strstr) cancels, and one routine that moved stands out. The
  level is judged as a row of its own: every routine moved with the layout.

Per test it prints the min, median and max across the variants (each
variant's median over its steady runs), the spread (max - min) / median, and
the run-to-run noise of one variant (the median over the variants of
(max - min) / median of its steady runs). A test whose spread exceeds
max(5%, 3 x noise) is marked, unless more runs were disturbed and left out
than were steady: then nothing is marked and the set cannot be judged. The
tool judges layout only: it states no goal of one routine's figure against
another's.

Exit status: 0 when no test is marked; 1 when a test is marked; 2 when a
routine's code differs between variants (or from its object file), a variant
fails to link or run, or a runs.csv cannot be read; 3 when nothing is marked
but a variant kept fewer than two steady runs, or most runs were disturbed, so
that it could not be judged.

    tools/layout.py [--build build/release] [--runs 3] [--cpus 11-14]
    tools/layout.py --from-runs build/release/layout/runs.csv    the table and chart again
    tools/layout.py --smoke      one padded variant: moved, same code, report checked

Output in BUILD/layout/: layout.csv (one row per test and the level),
runs.csv (every run's pass means, headed by the machine and the command),
layout.png (per test: the range over the variants beside its noise). With
--from-runs, layout.csv and layout.png are written beside the file read, and
no runs.csv is written.
"""
import argparse
import concurrent.futures
import csv
import os
import queue
import random
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import time

LABELS = [
    "crt_strstr", "finstr", "InstrQX", "InStringV", "InstrCi 1s", "InstrCi 2s", "InstrCi 1L",
    "InstrCi 2L", "Boyer-Moore short", "Boyer-Moore long", "BM Kestrum", "BMiS Kestrum",
    "BMiL Kestrum", "BMi Kestrum", "HLL istring", "StrStrI (shlwapi.dll)",
]
# The routines whose code must not change between variants (and TextLength,
# which four of them call on every call).
ROUTINES = ["finstr", "InstrQX", "InStringV", "istring", "InstrCi", "BoyerMoore", "BMKestrum",
            "BMiKestrum", "TextLength"]
# Padding before the search routines, in bytes: below a cache line, whole
# lines, and a few KiB (which also moves the routines across pages).
PADS = [0, 16, 32, 48, 64, 192, 1040, 2048, 4096]
SHUFFLE_SEEDS = [1, 2]
SPREAD_FLOOR = 0.05
PASSES = 8
# A run whose tests slowed unevenly by more than this (the middle half of them,
# each against its best in any run) was disturbed: another program took part
# of the core, which slows some tests far more than others.
UNEVEN = 0.10
# The row of the run's level: every routine's test over crt_strstr's together.
LEVEL = "all routines (level)"

def run(argv, **kwargs):
    return subprocess.run(argv, check=True, text=True, capture_output=True, **kwargs).stdout


def padding(folder, pad):
    """The object of `pad` bytes of int3 at the start of a 16-byte aligned
    .text (none for 0), assembled in `folder` (made when missing)."""
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "pad.s")
    with open(source, "w") as out:
        out.write(".text\n.p2align 4\n")
        if pad:
            out.write(".globl LayoutPadding\n.type LayoutPadding,@function\nLayoutPadding:\n")
            out.write(f".fill {pad}, 1, 0xcc\n.size LayoutPadding, {pad}\n")
    obj = os.path.join(folder, "pad.o")
    run(["as", "-o", obj, source])
    return obj


class Build:
    """The release build's link of searchbench, taken apart."""

    def __init__(self, build_dir, work):
        self.dir = os.path.abspath(build_dir)
        self.work = work
        self.driver = os.path.join(self.dir, "driver")
        link = open(os.path.join(self.driver, "CMakeFiles/searchbench.dir/link.txt")).read()
        self.argv = shlex.split(link)
        self.library = next(a for a in self.argv if a.endswith("libsearch.a"))
        self.objects_dir = os.path.join(work, "objects")
        os.makedirs(self.objects_dir, exist_ok=True)
        library = os.path.join(self.driver, self.library)
        self.members = run(["ar", "t", library]).split()
        run(["ar", "x", "--output", self.objects_dir, library])
        # TextLength is its own library; its object is needed for the code check.
        textlength = os.path.join(self.dir, "console/libtextlength.a")
        run(["ar", "x", "--output", self.objects_dir, textlength])

    def link(self, name, pad, order, before_driver=False):
        """Links variant `name`: `pad` bytes, then the search objects in `order`;
        with before_driver the padding goes before the driver's timed blocks instead."""
        folder = os.path.join(self.work, name)
        pad_object = padding(folder, pad)
        program = os.path.join(folder, "searchbench")
        argv = []
        skip_output = False
        for arg in self.argv:
            if skip_output:
                argv.append(program)
                skip_output = False
            elif arg == "-o":
                argv.append(arg)
                skip_output = True
            elif arg == self.library:
                if not before_driver:
                    argv.append(pad_object)
                argv += [os.path.join(self.objects_dir, m) for m in order]
            elif before_driver and arg.endswith("Plan.cpp.o"):
                argv += [pad_object, arg]
            else:
                argv.append(arg)
        run(argv, cwd=self.driver)
        return program


def symbols(path):
    """name -> (address, size) of the defined functions, names demangled without arguments."""
    table = {}
    for line in run(["nm", "-S", "-C", "--defined-only", path]).splitlines():
        fields = line.split(None, 3)
        if len(fields) == 4 and fields[2] in "Tt":
            table[fields[3].split("(")[0]] = (int(fields[0], 16), int(fields[1], 16))
    return table


def text_section(path):
    """(address, file offset, size) of .text."""
    for line in run(["readelf", "-SW", path]).splitlines():
        match = re.search(r"\]\s+\.text\s+PROGBITS\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
        if match:
            return tuple(int(g, 16) for g in match.groups())
    raise RuntimeError(f"no .text in {path}")


def function_bytes(path, address, size):
    base, offset, _ = text_section(path)
    with open(path, "rb") as f:
        f.seek(offset + address - base)
        return f.read(size)


def relocated_fields(obj):
    """Offsets in .text that the linker fills in (4 bytes each; 8 for 64-bit fields)."""
    fields = []
    for line in run(["objdump", "-r", "-j", ".text", obj]).splitlines():
        match = re.match(r"([0-9a-f]{8,16}) (R_X86_64_\w+)", line)
        if match:
            fields.append((int(match.group(1), 16), 8 if match.group(2) == "R_X86_64_64" else 4))
    return fields


def masked(data, fields):
    data = bytearray(data)
    for at, width in fields:
        data[at:at + width] = b"\0" * width
    return bytes(data)


def routine_code(objects, routines):
    """name -> (masked bytes, relocated fields, size) of each of `routines`, read from the object files."""
    references = {}
    for obj in objects:
        fields = relocated_fields(obj)
        for name, (start, size) in symbols(obj).items():
            if name not in routines:
                continue
            own = [(at - start, w) for at, w in fields if start <= at < start + size]
            references[name] = (masked(function_bytes(obj, start, size), own), own, size)
    missing = set(routines) - set(references)
    if missing:
        raise RuntimeError(f"routines not found in the objects: {sorted(missing)}")
    return references


def check_code(references, programs):
    """Every routine's bytes in every program equal its object file's, but for the relocated fields."""
    for program in programs:
        table = symbols(program)
        for name, (code, fields, size) in references.items():
            if name not in table:
                raise RuntimeError(f"{name} is missing from {program}")
            address, linked_size = table[name]
            if linked_size != size or masked(function_bytes(program, address, size), fields) != code:
                raise RuntimeError(f"{name} differs from its object file in {program}")


def build_code(build):
    """The search routines' and TextLength's code as the release build compiled it."""
    objects = [os.path.join(build.objects_dir, m) for m in build.members + ["TextLength.cpp.o"]]
    return routine_code(objects, ROUTINES)


def variants(members, other):
    """(name, pad, order, pad_other) of every layout of `members`: padded
    before them, reversed, shuffled, reversed and padded; and last the code
    timed beside them (`other`: "driver" for searchbench's timed blocks,
    "search" for the routines the sweep calls) moved instead, pad_other
    true, `members` where they were."""
    result = [(f"pad{pad}", pad, members, False) for pad in PADS]
    result.append(("reversed", 0, list(reversed(members)), False))
    for seed in SHUFFLE_SEEDS:
        order = list(members)
        random.Random(seed).shuffle(order)
        result.append((f"shuffle{seed}", 0, order, False))
    result.append(("reversed-pad32", 32, list(reversed(members)), False))
    result.append((f"{other}-pad1040", 1040, members, True))
    return result


def parse_report(text):
    """passes[pass][test]: the report's 8 pass means of every test, in LABELS order."""
    means = [[] for _ in LABELS]
    for line in text.split("\r\n"):
        match = re.fullmatch(r"(-?\d+) timing (.*)", line)
        if match:
            means[LABELS.index(match.group(2))].append(int(match.group(1)))
    if any(len(m) != PASSES for m in means):
        raise RuntimeError(f"the report does not hold {PASSES} pass lines per test")
    return [[m[p] for m in means] for p in range(PASSES)]


def run_figures(passes):
    """A test's figure in one run: its second-lowest pass mean (the lower
    quartile of 8; the lowest of fewer than 4). Another program on the core
    only lengthens a pass, so up to all but two disturbed passes leave it alone,
    and one pass that is low by chance does not set it."""
    low = (len(passes) - 1) // 4
    figures = [sorted(p[t] for p in passes)[low] for t in range(len(LABELS))]
    if not all(f > 0 for f in figures):
        raise RuntimeError("a test's figure is not a positive count of ticks")
    return figures


def unevenness(figures, best):
    """How unevenly the tests of a run slowed: each test's figure over its best
    in any run, sorted, the 12th of the 16 over the 5th. The 4 highest and the
    4 lowest are left out, so that one routine (at most 4 tests) that the layout
    moved cannot make a run look disturbed."""
    slowdown = sorted(f / b for f, b in zip(figures, best))
    quarter = len(slowdown) // 4
    return slowdown[-quarter - 1] / slowdown[quarter] - 1


def steadiness(runs):
    """{variant: [unevenness of each run]} against each test's best over every run."""
    figures = {v: [run_figures(r) for r in rs] for v, rs in runs.items()}
    best = [min(f[t] for fs in figures.values() for f in fs) for t in range(len(LABELS))]
    return {v: [unevenness(f, best) for f in fs] for v, fs in figures.items()}


def judge(runs):
    """The figures of the steady runs: {variant: [[level, test 1, ..., test 15]]}
    and the runs left out: {variant: [(run number, unevenness)]}.

    A test's figure over crt_strstr's is divided by its run's level: the median
    over the routines' tests of their ratio over its median in every steady run.
    The level itself takes the place of crt_strstr (index 0)."""
    uneven = steadiness(runs)
    steady, left_out = {}, {}
    for variant, rs in runs.items():
        steady[variant] = [run_figures(r) for r, u in zip(rs, uneven[variant]) if u <= UNEVEN]
        left_out[variant] = [(i + 1, u) for i, u in enumerate(uneven[variant]) if u > UNEVEN]
    ratios = {v: [[f[t] / f[0] for t in range(len(LABELS))] for f in fs] for v, fs in steady.items()}
    every = [r for rs in ratios.values() for r in rs]
    if not every:
        return {v: [] for v in runs}, left_out
    usual = [statistics.median(r[t] for r in every) for t in range(len(LABELS))]
    judged = {}
    for variant, rs in ratios.items():
        judged[variant] = []
        for r in rs:
            level = statistics.median(r[t] / usual[t] for t in range(1, len(LABELS)))
            judged[variant].append([level] + [r[t] / level for t in range(1, len(LABELS))])
    return judged, left_out


def take(programs, jobs, cpus, first=1, total=None):
    """Runs every (round, variant) of `jobs`, each pinned to one of `cpus`; yields
    (round, variant, cpu, passes) in the order of `jobs`."""
    free = queue.Queue()
    for cpu in cpus:
        free.put(cpu)

    def one(job):
        cpu = free.get()
        try:
            out = subprocess.run(["taskset", "-c", str(cpu), programs[job[1]]], stdin=subprocess.DEVNULL,
                                 capture_output=True, check=True).stdout.decode()
        finally:
            free.put(cpu)
        return job, cpu, parse_report(out)

    with concurrent.futures.ThreadPoolExecutor(len(cpus)) as pool:
        for (r, name), cpu, passes in pool.map(one, jobs):
            yield r, name, cpu, passes


def rounds(names, count, start=0):
    """`count` rounds over `names`, each in another order, so that no variant
    always runs first or next to the same neighbour."""
    jobs = []
    for r in range(start, start + count):
        order = names[r % len(names):] + names[:r % len(names)]
        if r % 2:
            order.reverse()
        jobs += [(r, name) for name in order]
    return jobs


def take_steady(names, runs, time_jobs, steadiness, line, what):
    """{name: [figures of each run]}: `runs` rounds over `names` (rounds), and a
    disturbed run (unevenness above UNEVEN, by `steadiness`) retaken in a later
    round, at most as many retakes in all as there are runs. `time_jobs(jobs)`
    yields (round, name, cpu, figures) for each (round, name) job; `line(figures)`
    is what a run's progress line says of it, `what` what slowed unevenly."""
    taken = {name: [] for name in names}
    jobs = rounds(names, runs)
    budget, round_count, done = runs * len(names), runs, 0
    while jobs:
        for r, name, cpu, figures in time_jobs(jobs):
            done += 1
            taken[name].append(figures)
            print(f"[{done}] round {r + 1} {name:<15} cpu {cpu}: {line(figures)}", flush=True)
        uneven = steadiness(taken)
        short = {n: runs - sum(u <= UNEVEN for u in uneven[n]) for n in names}
        wanted = [n for n in names if short[n] > 0]
        if not wanted or budget <= 0:
            break
        for n in wanted:
            print(f"{n}: {short[n]} run(s) disturbed ({what} slowed unevenly): taken again", flush=True)
        jobs = []
        for r in range(max(short[n] for n in wanted)):
            jobs += [(round_count, n) for _, n in rounds(wanted, 1, round_count) if short[n] > r]
            round_count += 1
        jobs = jobs[:budget]
        budget -= len(jobs)
    return taken


def measure(programs, runs, cpus):
    """passes[variant][run][pass][test] of `runs` steady runs of every variant
    where it can (take_steady)."""
    def line(passes):
        figures = run_figures(passes)
        return f"InstrQX {figures[2] / figures[0]:.3f} BM short {figures[8] / figures[0]:.3f} of crt_strstr"
    return take_steady(list(programs), runs, lambda jobs: take(programs, jobs, cpus), steadiness, line, "tests")


def spread_row(label, per_run):
    """One row of the table from {variant: [figure of each steady run]}."""
    per_variant = {v: statistics.median(xs) for v, xs in per_run.items()}
    noise = statistics.median((max(xs) - min(xs)) / statistics.median(xs) for xs in per_run.values())
    values = list(per_variant.values())
    median = statistics.median(values)
    spread = (max(values) - min(values)) / median
    best = min(per_variant, key=per_variant.get)
    worst = max(per_variant, key=per_variant.get)
    return {"test": label, "min": min(values), "median": median, "max": max(values),
            "spread": spread, "noise": noise, "marked": spread > max(SPREAD_FLOOR, 3 * noise),
            "best": best, "worst": worst, "variants": per_variant}


def summarise(judged):
    """The table's rows, the level first, from the variants with at least two
    steady runs; and the variants that had fewer."""
    usable = {v: rs for v, rs in judged.items() if len(rs) >= 2}
    unjudged = [v for v in judged if v not in usable]
    if not usable:
        return [], unjudged
    rows = [spread_row(LEVEL, {v: [r[0] for r in rs] for v, rs in usable.items()})]
    for test, label in enumerate(LABELS[1:], start=1):
        rows.append(spread_row(label, {v: [r[test] for r in rs] for v, rs in usable.items()}))
    return rows, unjudged


# What either tool says when too_disturbed holds.
CANNOT_JUDGE = ("cannot judge the layout: more runs were disturbed and left out than were steady, so the steady "
                "ones cannot tell a layout effect from the state that set the others apart; nothing is marked. "
                "Run again with more runs (LAYOUT_RUNS) or on a quieter processor (LAYOUT_CPUS)")


def too_disturbed(judged, left_out, rows):
    """Whether the host disturbed more runs than it left steady. Then the few
    steady runs cannot tell a layout effect from whatever state set the
    disturbed ones apart, so no row is marked (the rows are unmarked in
    place) and the set of runs cannot be judged."""
    steady = sum(len(rs) for rs in judged.values())
    dropped = sum(len(rs) for rs in left_out.values())
    if dropped <= steady:
        return False
    for r in rows:
        r["marked"] = False
    return True


def read_runs(path):
    """passes[variant][run][pass][test] from a runs.csv; lines opening with # are
    the context and are skipped."""
    runs = {}
    with open(path, newline="") as f:
        reader = csv.DictReader(line for line in f if not line.startswith("#"))
        missing = [c for c in ["variant", "run", "pass"] + LABELS if c not in (reader.fieldnames or [])]
        if missing:
            raise RuntimeError(f"{path}: no column {', '.join(missing)}")
        for line, row in enumerate(reader, start=2):
            try:
                values = [float(row[label]) for label in LABELS]
            except (TypeError, ValueError):
                raise RuntimeError(f"{path}: row {line}: a figure that is not a number") from None
            # A figure is a mean count of ticks: anything else would divide
            # by zero or turn the spread around.
            if not all(0 < v < float("inf") for v in values):
                raise RuntimeError(f"{path}: row {line}: a figure that is not a positive count of ticks")
            runs.setdefault(row["variant"], {}).setdefault(row["run"], []).append(values)
    if not runs:
        raise RuntimeError(f"{path}: no runs")
    return {v: list(rs.values()) for v, rs in runs.items()}


def context_lines(argv, cpus):
    """The runs' context: when, where, on what, from which command and commit."""
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), model)
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(__file__)), "rev-parse", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    return [f"date: {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime())}",
            f"machine: {model}, {os.cpu_count()} processors; runs pinned to {','.join(map(str, cpus))}",
            f"glibc: {os.confstr('CS_GNU_LIBC_VERSION')}",
            f"commit: {commit}",
            f"command: {shlex.join(argv)}"]


def write_outputs(rows, runs, out, context=None):
    """layout.csv, layout.png and, with a context, runs.csv into `out`."""
    with open(os.path.join(out, "layout.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["test", "min", "median", "max", "spread", "noise", "marked", "best", "worst"])
        for r in rows:
            w.writerow([r["test"], f"{r['min']:.4f}", f"{r['median']:.4f}", f"{r['max']:.4f}",
                        f"{r['spread']:.4f}", f"{r['noise']:.4f}", int(r["marked"]), r["best"], r["worst"]])
    if context is not None:
        with open(os.path.join(out, "runs.csv"), "w", newline="") as f:
            f.writelines(f"# {line}\n" for line in context)
            w = csv.writer(f)
            w.writerow(["variant", "run", "pass"] + LABELS)
            for variant, rs in runs.items():
                for i, passes in enumerate(rs):
                    for p, means in enumerate(passes):
                        w.writerow([variant, i + 1, p + 1] + [f"{m:g}" for m in means])
    # Chart data: per test, the variants' range and the noise band, both in %
    # of the test's median over the variants.
    data = os.path.join(out, "layout.dat")
    with open(data, "w") as f:
        for i, r in enumerate(rows):
            lo, hi = 100 * (r["min"] / r["median"] - 1), 100 * (r["max"] / r["median"] - 1)
            f.write(f'{i} "{r["test"]}" {lo:.2f} {hi:.2f} {50 * r["noise"]:.2f} {r["spread"] * 100:.1f}\n')
    if rows and shutil.which("gnuplot"):
        script = f"""
set terminal pngcairo noenhanced size 1100,560 font ",10"
set output "{os.path.join(out, 'layout.png')}"
set title "Layout spread: each test's figure at its run's level, and the level, across the layout variants"
set ylabel "% of the test's median over the variants"
set xtics rotate by -35 left nomirror
set grid ytics
set key top left
set xrange [-0.7:{len(rows) - 0.3}]
plot "{data}" using ($1-0.12):(0):3:4:xtic(2) with yerrorbars lw 2 pt 7 ps 0.5 lc rgb "#c0392b" title "range over the variants (min to max)", \\
     "{data}" using ($1+0.12):(0):(-$5):5 with yerrorbars lw 2 pt 7 ps 0.5 lc rgb "#2471a3" title "run-to-run noise of one variant", \\
     5 with lines dt 2 lc rgb "#7f8c8d" title "5% either way", -5 with lines dt 2 lc rgb "#7f8c8d" notitle
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


def print_table(rows, judged, left_out, unjudged):
    steady = sum(len(rs) for rs in judged.values())
    dropped = sum(len(rs) for rs in left_out.values())
    print(f"\nlayout spread: {len(judged)} variants, {steady} steady runs ({dropped} disturbed, left out);"
          " figures are the test's second-lowest pass mean over crt_strstr's, at its run's level")
    print(f"{'test':<22}{'min':>8}{'median':>8}{'max':>8}{'spread':>8}{'noise':>8}  fastest / slowest variant")
    for r in rows:
        mark = "  MARKED" if r["marked"] else ""
        print(f"{r['test']:<22}{r['min']:8.3f}{r['median']:8.3f}{r['max']:8.3f}{100 * r['spread']:7.1f}%"
              f"{100 * r['noise']:7.1f}%  {r['best']} / {r['worst']}{mark}")
    if dropped:
        print(f"\ndisturbed runs left out (their tests slowed unevenly, the middle half more than"
              f" {100 * UNEVEN:.0f}% apart): "
              + "; ".join(f"{v} run {', '.join(f'{i} ({100 * u:.0f}%)' for i, u in rs)}"
                          for v, rs in left_out.items() if rs))
    # Where 3 x noise is above the floor, a layout effect smaller than that
    # goes unmarked: say so, so that a clean exit is not read as proof.
    blurred = [r for r in rows if 3 * r["noise"] > SPREAD_FLOOR]
    if blurred:
        print(f"\ntoo noisy to mark a spread below 3 x noise ({len(blurred)} of {len(rows)} rows): "
              + ", ".join(f"{r['test']} {300 * r['noise']:.0f}%" for r in blurred)
              + "; run again on a quieter processor (LAYOUT_CPUS) to judge them")
    if unjudged:
        print(f"\ncannot judge {', '.join(unjudged)}: fewer than 2 steady runs; run again with more runs"
              " (LAYOUT_RUNS) or on a quieter processor (LAYOUT_CPUS)")


def parse_cpus(text):
    cpus = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        cpus += range(int(low), int(high or low) + 1)
    return cpus


def smoke(build, out):
    """One padded, reordered variant: the routines moved, their code did not, and the report still checks out."""
    plain = symbols(os.path.join(build.dir, "searchbench"))
    program = build.link("smoke", 1040, list(reversed(build.members)))
    check_code(build_code(build), [program])
    moved = symbols(program)
    for name in ROUTINES:
        if moved[name][0] == plain[name][0]:
            raise RuntimeError(f"{name} did not move in the padded variant")
    tests = os.path.join(build.driver, "searchbench_test")
    env = dict(os.environ, SEARCHBENCH_PROGRAM=program)
    result = subprocess.run([tests, "--gtest_filter=Report.*"], env=env)
    if result.returncode != 0:
        raise RuntimeError("the padded variant's report fails the end-to-end checks")
    print(f"padded variant {program}: every routine moved, same machine code, report checks pass")


def report(runs, out, context=None):
    """The table and the files of one set of runs: 1 when a row is marked, 3 when
    nothing is but a variant could not be judged, else 0."""
    judged, left_out = judge(runs)
    rows, unjudged = summarise(judged)
    disturbed = too_disturbed(judged, left_out, rows)
    print_table(rows, judged, left_out, unjudged)
    write_outputs(rows, runs, out, context)
    marked = [r["test"] for r in rows if r["marked"]]
    print(f"\nwritten: {out}/layout.csv{', runs.csv' if context is not None else ''}, layout.png")
    if disturbed:
        print(CANNOT_JUDGE)
        return 3
    if marked:
        print(f"marked (spread above max({100 * SPREAD_FLOOR:.0f}%, 3 x noise)): {', '.join(marked)}")
        return 1
    return 3 if unjudged else 0


def parse_arguments(description):
    """The flags both layout tools take."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", default="build/release", help="the configured and built CMake folder")
    parser.add_argument("--runs", type=int, default=3, help="runs of every variant (default 3)")
    parser.add_argument("--cpus", default="1", help="processors to pin runs to, one run per processor at a time")
    parser.add_argument("--smoke", action="store_true", help="link one padded variant and check it")
    parser.add_argument("--from-runs", metavar="CSV", help="summarise an earlier run's runs.csv instead of running")
    return parser.parse_args()


def report_earlier(path, read, summarise):
    """Summarises the runs.csv at `path` with `read` and `summarise`; the
    table and chart go beside the file read, which is left as it is."""
    try:
        runs = read(path)
    except OSError as error:
        raise RuntimeError(f"cannot read {path}: {error.strerror}") from None
    return summarise(runs, os.path.dirname(os.path.abspath(path)))


def run_tool(main, name):
    """Exits with main()'s status, or with 2 and a line on stderr that names
    the tool when a step fails or the build folder lacks a file its link needs."""
    try:
        sys.exit(main())
    except (RuntimeError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", None)
        print(f"{name}: {error}" + (f"\n{detail}" if detail else ""), file=sys.stderr)
        sys.exit(2)
    except OSError as error:
        print(f"{name}: cannot read {error.filename}: {error.strerror} (a configured and built CMake folder?)",
              file=sys.stderr)
        sys.exit(2)


def main():
    args = parse_arguments(__doc__.split("\n\n")[0])
    if args.from_runs:
        return report_earlier(args.from_runs, read_runs, report)

    out = os.path.join(os.path.abspath(args.build), "layout-smoke" if args.smoke else "layout")
    build = Build(args.build, out)
    if args.smoke:
        smoke(build, out)
        return 0
    layouts = variants(build.members, "driver")
    programs = {name: build.link(name, pad, order, driver) for name, pad, order, driver in layouts}
    check_code(build_code(build), programs.values())
    print(f"{len(programs)} variants linked; every routine's machine code is the same in all of them")
    cpus = parse_cpus(args.cpus)
    return report(measure(programs, args.runs, cpus), out, context_lines(sys.argv, cpus))


if __name__ == "__main__":
    run_tool(main, "layout")
