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
processor. Per run, a test's figure is the median of its 8 pass means divided
by crt_strstr's median in the same run: glibc's strstr does not move with our
layout, and the division cancels changes of the clock. Per test it prints the
min, median and max across the variants (each variant's median over its
runs), the spread (max - min) / median, and the run-to-run noise of one
variant (the median over the variants of (max - min) / median of its runs).
A test whose spread exceeds max(5%, 3 x noise) is marked. The tool judges
layout only: it states no goal of one routine's figure against another's.

Exit status: 0 when no test is marked; 1 when a test is marked; 2 when a
routine's code differs between variants (or from its object file), a variant
fails to link or run, or a runs.csv cannot be read.

    tools/layout.py [--build build/release] [--runs 3] [--cpus 11-14]
    tools/layout.py --from-runs build/release/layout/runs.csv    the table and chart again
    tools/layout.py --smoke      one padded variant: moved, same code, report checked

Output in BUILD/layout/: layout.csv (one row per test), runs.csv (every run's
ratios), layout.png (per test: the range over the variants beside its noise).
With --from-runs, layout.csv and layout.png are written beside the file read,
and no runs.csv is written.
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

def run(argv, **kwargs):
    return subprocess.run(argv, check=True, text=True, capture_output=True, **kwargs).stdout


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
        os.makedirs(folder, exist_ok=True)
        pad_source = os.path.join(folder, "pad.s")
        with open(pad_source, "w") as out:
            out.write(".text\n.p2align 4\n")
            if pad:
                out.write(".globl LayoutPadding\n.type LayoutPadding,@function\nLayoutPadding:\n")
                out.write(f".fill {pad}, 1, 0xcc\n.size LayoutPadding, {pad}\n")
        pad_object = os.path.join(folder, "pad.o")
        run(["as", "-o", pad_object, pad_source])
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


def variants(members):
    """(name, pad, order, before_driver) of every layout."""
    result = [(f"pad{pad}", pad, members, False) for pad in PADS]
    result.append(("reversed", 0, list(reversed(members)), False))
    for seed in SHUFFLE_SEEDS:
        order = list(members)
        random.Random(seed).shuffle(order)
        result.append((f"shuffle{seed}", 0, order, False))
    result.append(("reversed-pad32", 32, list(reversed(members)), False))
    # The driver's timed blocks moved instead, the routines where they were.
    result.append(("driver-pad1040", 1040, members, True))
    return result


def parse_report(text):
    """Median of the 8 pass means per test."""
    means = [[] for _ in LABELS]
    for line in text.split("\r\n"):
        match = re.fullmatch(r"(-?\d+) timing (.*)", line)
        if match:
            means[LABELS.index(match.group(2))].append(int(match.group(1)))
    if any(len(m) != 8 for m in means):
        raise RuntimeError("the report does not hold 8 pass lines per test")
    return [statistics.median(m) for m in means]


def measure(programs, runs, cpus):
    """ratios[variant][run][test], every run pinned to one processor of `cpus`."""
    names = list(programs)
    jobs = []
    for r in range(runs):
        # Each round takes the variants in another order, so that no variant
        # always runs first or next to the same neighbour.
        order = names[r % len(names):] + names[:r % len(names)]
        if r % 2:
            order.reverse()
        jobs += [(r, name) for name in order]
    free = queue.Queue()
    for cpu in cpus:
        free.put(cpu)
    ratios = {name: [] for name in names}
    done = 0

    def one(job):
        cpu = free.get()
        try:
            out = subprocess.run(["taskset", "-c", str(cpu), programs[job[1]]], stdin=subprocess.DEVNULL,
                                 capture_output=True, check=True).stdout.decode()
        finally:
            free.put(cpu)
        return job, cpu, parse_report(out)

    with concurrent.futures.ThreadPoolExecutor(len(cpus)) as pool:
        for (r, name), cpu, medians in pool.map(one, jobs):
            done += 1
            ratios[name].append([m / medians[0] for m in medians])
            print(f"[{done}/{len(jobs)}] round {r + 1} {name:<15} cpu {cpu}: InstrQX {ratios[name][-1][2]:.3f}"
                  f" BM short {ratios[name][-1][8]:.3f} of crt_strstr", flush=True)
    return ratios


def summarise(ratios):
    rows = []
    for test, label in enumerate(LABELS[1:], start=1):
        per_variant = {v: statistics.median(run[test] for run in runs) for v, runs in ratios.items()}
        noise = statistics.median(
            (max(r[test] for r in runs) - min(r[test] for r in runs)) / statistics.median(r[test] for r in runs)
            for runs in ratios.values())
        values = list(per_variant.values())
        median = statistics.median(values)
        spread = (max(values) - min(values)) / median
        best = min(per_variant, key=per_variant.get)
        worst = max(per_variant, key=per_variant.get)
        rows.append({"test": label, "min": min(values), "median": median, "max": max(values),
                     "spread": spread, "noise": noise, "marked": spread > max(SPREAD_FLOOR, 3 * noise),
                     "best": best, "worst": worst, "variants": per_variant})
    return rows


def read_runs(path):
    """ratios[variant][run][test] from a runs.csv (crt_strstr's own ratio, 1, put back in front)."""
    ratios = {}
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        missing = [c for c in ["variant"] + LABELS[1:] if c not in (reader.fieldnames or [])]
        if missing:
            raise RuntimeError(f"{path}: no column {', '.join(missing)}")
        for line, row in enumerate(reader, start=2):
            try:
                values = [float(row[label]) for label in LABELS[1:]]
            except (TypeError, ValueError):
                raise RuntimeError(f"{path}:{line}: a figure that is not a number") from None
            # A figure is a ratio of two cycle counts: anything else would
            # divide by zero or turn the spread around.
            if not all(0 < v < float("inf") for v in values):
                raise RuntimeError(f"{path}:{line}: a figure that is not a positive ratio")
            ratios.setdefault(row["variant"], []).append([1.0] + values)
    if not ratios:
        raise RuntimeError(f"{path}: no runs")
    return ratios


def write_outputs(rows, ratios, out, with_runs=True):
    """layout.csv, layout.png and, with_runs, runs.csv into `out`."""
    with open(os.path.join(out, "layout.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["test", "min", "median", "max", "spread", "noise", "marked", "best", "worst"])
        for r in rows:
            w.writerow([r["test"], f"{r['min']:.4f}", f"{r['median']:.4f}", f"{r['max']:.4f}",
                        f"{r['spread']:.4f}", f"{r['noise']:.4f}", int(r["marked"]), r["best"], r["worst"]])
    if with_runs:
        with open(os.path.join(out, "runs.csv"), "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["variant", "run"] + LABELS[1:])
            for variant, runs in ratios.items():
                for i, run_ratios in enumerate(runs):
                    w.writerow([variant, i + 1] + [f"{x:.4f}" for x in run_ratios[1:]])
    # Chart data: per test, the variants' range and the noise band, both in %
    # of the test's median over the variants.
    data = os.path.join(out, "layout.dat")
    with open(data, "w") as f:
        for i, r in enumerate(rows):
            lo, hi = 100 * (r["min"] / r["median"] - 1), 100 * (r["max"] / r["median"] - 1)
            f.write(f'{i} "{r["test"]}" {lo:.2f} {hi:.2f} {50 * r["noise"]:.2f} {r["spread"] * 100:.1f}\n')
    if shutil.which("gnuplot"):
        script = f"""
set terminal pngcairo noenhanced size 1100,560 font ",10"
set output "{os.path.join(out, 'layout.png')}"
set title "Layout spread: each test's figure over crt_strstr's, across the layout variants"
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


def print_table(rows, runs, variant_count):
    print(f"\nlayout spread: {variant_count} variants x {runs} runs; figures are the test's median pass mean"
          " over crt_strstr's in the same run")
    print(f"{'test':<22}{'min':>8}{'median':>8}{'max':>8}{'spread':>8}{'noise':>8}  fastest / slowest variant")
    for r in rows:
        mark = "  MARKED" if r["marked"] else ""
        print(f"{r['test']:<22}{r['min']:8.3f}{r['median']:8.3f}{r['max']:8.3f}{100 * r['spread']:7.1f}%"
              f"{100 * r['noise']:7.1f}%  {r['best']} / {r['worst']}{mark}")
    # Where 3 x noise is above the floor, a layout effect smaller than that
    # goes unmarked: say so, so that a clean exit is not read as proof.
    blurred = [r for r in rows if 3 * r["noise"] > SPREAD_FLOOR]
    if blurred:
        print(f"\ntoo noisy to mark a spread below 3 x noise ({len(blurred)} of {len(rows)} tests): "
              + ", ".join(f"{r['test']} {300 * r['noise']:.0f}%" for r in blurred)
              + "; run again on a quieter processor (LAYOUT_CPUS) to judge them")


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


def report(ratios, out, with_runs=True):
    """The table and the files of one set of runs; 1 when a test is marked."""
    rows = summarise(ratios)
    print_table(rows, max(len(runs) for runs in ratios.values()), len(ratios))
    write_outputs(rows, ratios, out, with_runs)
    marked = [r["test"] for r in rows if r["marked"]]
    print(f"\nwritten: {out}/layout.csv{', runs.csv' if with_runs else ''}, layout.png")
    if marked:
        print(f"marked (spread above max({100 * SPREAD_FLOOR:.0f}%, 3 x noise)): {', '.join(marked)}")
    return 1 if marked else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release", help="the configured and built CMake folder")
    parser.add_argument("--runs", type=int, default=3, help="runs of every variant (default 3)")
    parser.add_argument("--cpus", default="1", help="processors to pin runs to, one run per processor at a time")
    parser.add_argument("--smoke", action="store_true", help="link one padded variant and check it")
    parser.add_argument("--from-runs", metavar="CSV", help="summarise an earlier run's runs.csv instead of running")
    args = parser.parse_args()

    if args.from_runs:
        # The table and chart go beside the file read; the file itself (or
        # another run's runs.csv there) is left as it is.
        try:
            ratios = read_runs(args.from_runs)
        except OSError as error:
            raise RuntimeError(f"cannot read {args.from_runs}: {error.strerror}") from None
        return report(ratios, os.path.dirname(os.path.abspath(args.from_runs)), with_runs=False)

    out = os.path.join(os.path.abspath(args.build), "layout-smoke" if args.smoke else "layout")
    build = Build(args.build, out)
    if args.smoke:
        smoke(build, out)
        return 0
    layouts = variants(build.members)
    programs = {name: build.link(name, pad, order, driver) for name, pad, order, driver in layouts}
    check_code(build_code(build), programs.values())
    print(f"{len(programs)} variants linked; every routine's machine code is the same in all of them")
    return report(measure(programs, args.runs, parse_cpus(args.cpus)), out)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (RuntimeError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", None)
        print(f"layout: {error}" + (f"\n{detail}" if detail else ""), file=sys.stderr)
        sys.exit(2)
