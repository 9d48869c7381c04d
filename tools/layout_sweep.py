#!/usr/bin/env python3
"""How much searchsweep's figures depend on where the linker puts the code.

The sweep's counterpart of layout.py: it relinks the build's own objects of
searchsweep into layout variants (padding of several sizes before all of the
sweep's code, before the search routines only, and the sweep's objects in
other orders), checks that every timed function of the sweep starts on a
64-byte line in every variant when the build says it should, and runs a set
of cases (every contender on a few texts and needles, and the floor on the
same texts) several times per variant, interleaved, each run pinned to one
processor.

A case's figure in one run is its ratio to the floor on the same text: its
per_floor where the run gives one, as the sweep's reporter reads it (the
lowest repetition over the floor's pace on that text), else its cycles/call
(the reporter's: the lowest repetition's) over floor_strlen's on the same
family and size in the same run. Per case, the
spread across the variants (each variant's median over its runs) is judged
against the run-to-run noise like layout.py's tests: marked when it exceeds
max(5%, 3 x noise). Each contender's row is its case with the largest spread
over that bound.

Exit status: 0 when no case is marked; 1 when one is; 2 when a variant fails
to link or run, a timed function is off its line, or a JSON cannot be read.

    tools/layout_sweep.py [--build build/release] [--runs 3] [--cpus 13,14]
    tools/layout_sweep.py --from-runs build/release/layout-sweep/runs.csv
    tools/layout_sweep.py --smoke   one padded, reordered variant: moved, on its lines, and it runs

Output in BUILD/layout-sweep/: layout.csv (one row per contender), cases.csv
(every case) and runs.csv (every run's ratios, headed by the machine and the
command).
"""
import concurrent.futures
import csv
import os
import queue
import re
import shlex
import subprocess
import sys

import layout
from records import Name, reporter_modules, sweepfile

# The cases: every contender on the absent family at 256 B and 4 KiB with the
# 5- and 42-byte needles (upper case for the folding ones), and every
# contender's every-occurrence loop on the English prose at 64 KiB with its
# most common word; the floor on the same texts.
DEFAULT_FILTER = r"^[^/]+/absent/(n5|n5uc|n42|n42uc|any)/(256|4096)$"
REAL_FILTER = r"^[^/]+/english/(common|commonuc|any)/65536/all$"
LINE = 64
FLOOR = "floor_strlen"
PER_FLOOR = " per_floor"
# The functions that hold a timed loop and the contender it calls inlined:
# one instantiation of RunCase per contender (CaseRun.h).
TIMED = re.compile(r"RunCase")


class SweepBuild:
    """The release build's link of searchsweep, taken apart."""

    def __init__(self, build_dir, work):
        self.dir = os.path.abspath(build_dir)
        self.work = work
        self.sweep = os.path.join(self.dir, "sweep")
        link = open(os.path.join(self.sweep, "CMakeFiles/searchsweep.dir/link.txt")).read()
        self.argv = shlex.split(link)
        self.objects = [a for a in self.argv if a.endswith(".o")]
        self.library = next(a for a in self.argv if a.endswith("libsearch.a"))
        self.objects_dir = os.path.join(work, "objects")
        os.makedirs(self.objects_dir, exist_ok=True)
        library = os.path.join(self.sweep, self.library)
        self.members = layout.run(["ar", "t", library]).split()
        layout.run(["ar", "x", "--output", self.objects_dir, library])
        # Whether the build placed the sweep's code on lines (sweep/CMakeLists.txt).
        flags = open(os.path.join(self.sweep, "CMakeFiles/searchsweep.dir/flags.make")).read()
        self.aligned = f"-falign-functions={LINE}" in flags

    def link(self, name, pad, order, before_search=False):
        """Variant `name`: `pad` bytes, then the sweep's objects in `order`; with
        before_search the padding goes before the search routines instead."""
        folder = os.path.join(self.work, name)
        pad_object = layout.padding(folder, pad)
        program = os.path.join(folder, "searchsweep")
        argv, skip_output, placed = [], False, False
        for arg in self.argv:
            if skip_output:
                argv.append(program)
                skip_output = False
            elif arg == "-o":
                argv.append(arg)
                skip_output = True
            elif arg in self.objects:
                if not placed:
                    argv += ([] if before_search else [pad_object]) + order
                    placed = True
            elif arg == self.library:
                argv += ([pad_object] if before_search else []) + [os.path.join(self.objects_dir, m)
                                                                   for m in self.members]
            else:
                argv.append(arg)
        layout.run(argv, cwd=self.sweep)
        return program


def timed_functions(program):
    """(address, mangled name) of every function of `program` that holds a timed loop."""
    found = []
    for line in layout.run(["nm", "--defined-only", program]).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "TtWw" and TIMED.search(fields[2]):
            found.append((int(fields[0], 16), fields[2]))
    return found


def timed_loop_heads(program, functions):
    """Where every timed loop in `functions` starts: a stretch between two rdtsc
    whose last branch closes the loop of calls (TimeBatch in CaseRun.h: the
    count of calls raised by one, compared with the batch's, jne back into the
    stretch; the checked call and the calibration calls between stamps are no
    such loop). The loop starts at the lowest address that a branch of the
    stretch jumps back to: a rotated loop's first block lies before the head
    that its closing branch targets."""
    listing = layout.run(["objdump", "-d", "--no-show-raw-insn", program])
    starts = {address for address, _ in functions}
    heads, current, stamp, recent, closing, lowest = [], False, None, [], None, None
    for line in listing.splitlines():
        symbol = re.match(r"([0-9a-f]+) <", line)
        if symbol:
            current = int(symbol.group(1), 16) in starts
            stamp, recent, closing, lowest = None, [], None, None
            continue
        match = re.match(r"\s*([0-9a-f]+):\s+(\S+)\s*(\S*)", line)
        if not current or not match:
            continue
        at, mnemonic, operands = int(match.group(1), 16), match.group(2), match.group(3)
        if mnemonic == "rdtsc":
            if stamp is not None and closing and stamp < closing < at:
                heads.append(lowest)
            stamp, recent, closing, lowest = at, [], None, None
            continue
        if mnemonic.startswith("j"):
            closing = None
            target = int(operands, 16) if re.fullmatch(r"[0-9a-f]+", operands) else None
            if stamp is not None and target is not None and stamp < target <= at:
                lowest = target if lowest is None else min(lowest, target)
            if (mnemonic == "jne" and len(recent) >= 2 and recent[-1][0] == "cmp"
                    and recent[-2] == ("add", recent[-2][1]) and recent[-2][1].startswith("$0x1,")):
                closing = int(operands, 16)
        if not mnemonic.endswith("nop") and not mnemonic.startswith(("nop", "xchg", "data16", "cs")):
            recent = (recent + [(mnemonic, operands)])[-3:]
    return heads


def check_alignment(programs):
    """Every timed function starts on a line in every variant (else an error);
    returns, for the last, the count of timed functions, of timed loops, and
    the names of the functions whose timed loop starts off a line, at the same
    place within a line in every variant since its function starts on one."""
    for program in programs:
        functions = timed_functions(program)
        if not functions:
            raise RuntimeError(f"no timed function found in {program}")
        off = [name for address, name in functions if address % LINE]
        if off:
            raise RuntimeError(f"{len(off)} of {len(functions)} timed functions of {program} start off a"
                               f" {LINE}-byte line, among them {off[0]}")
        heads = timed_loop_heads(program, functions)
        if not heads:
            raise RuntimeError(f"no timed loop found in {program}")
        starts = sorted(functions)
        unaligned = sorted({layout.run(["c++filt", max(f for f in starts if f[0] <= h)[1]]).split("(")[0].strip()
                            for h in heads if h % LINE})
    return len(functions), len(heads), unaligned


def case_figures(document, source="sweep.json"):
    """One searchsweep JSON's cases, as the sweep's reporter reads them:
    {case: its cycles/call, and NAME + PER_FLOOR: its per_floor where it has
    one}; a failed case has neither."""
    results, _, _ = reporter_modules(None)
    figures = {}
    for case in results.Results(document, source).figured():
        if case.per_call is None:
            continue
        figures[case.name] = case.per_call
        if case.per_floor is not None:
            figures[case.name + PER_FLOOR] = case.per_floor
    return figures


def read_figures(path):
    """case_figures of the searchsweep JSON at path."""
    try:
        return case_figures(sweepfile.load(path), path)
    except sweepfile.SweepFileError as error:
        raise RuntimeError(str(error)) from None


def case_ratios(figures):
    """{case: its ratio to the floor on the same text} from one run's figures:
    its per_floor (measured in pairs) where it has one, else its cycles/call over
    floor_strlen's on the same family and size."""
    ratios = {}
    for name, cycles in figures.items():
        n = Name(name)
        if name.endswith(PER_FLOOR) or not n.parsed or n.contender == FLOOR:
            continue
        if name + PER_FLOOR in figures:
            ratios[name] = figures[name + PER_FLOOR]
            continue
        floor = f"{FLOOR}/{n.text}/any/{n.size}" + ("/all" if n.every else "")
        if figures.get(floor, 0) > 0:
            ratios[name] = cycles / figures[floor]
    return ratios


def steadiness(taken):
    """{variant: [unevenness of each run]}: each case's cycles/call over its best
    in any run, the middle half of the cases against each other (layout.py's
    rule): a run that another program slowed unevenly is disturbed."""
    names = sorted(set.intersection(*(set(r) for rs in taken.values() for r in rs)) if any(taken.values())
                   else set())
    names = [n for n in names if not n.endswith(PER_FLOOR)]
    best = {n: min(r[n] for rs in taken.values() for r in rs) for n in names}
    result = {}
    for variant, rs in taken.items():
        result[variant] = []
        for r in rs:
            slowdown = sorted(r[n] / best[n] for n in names)
            quarter = len(slowdown) // 4
            result[variant].append(slowdown[-quarter - 1] / slowdown[quarter] - 1 if slowdown else 0.0)
    return result


def steady_ratios(taken):
    """({variant: [ratios of each steady run]}, {variant: [(run number, unevenness)]})."""
    uneven = steadiness(taken)
    steady, left_out = {}, {}
    for variant, rs in taken.items():
        steady[variant] = [case_ratios(r) for r, u in zip(rs, uneven[variant]) if u <= layout.UNEVEN]
        left_out[variant] = [(i + 1, u) for i, u in enumerate(uneven[variant]) if u > layout.UNEVEN]
    return steady, left_out


def run_sweep(program, cpu, work, keep):
    """One run of every case of the set: case_figures of its JSONs. The sweep runs
    without address randomisation, so its stack lies where the lengths of its
    path and arguments put it, and that moves some cases by a third: every
    variant is run as the same path with the same arguments (a link in a folder
    of the processor's), and its JSONs are kept under `keep`."""
    folder = os.path.join(work, "exec", f"cpu{cpu:04d}")
    os.makedirs(folder, exist_ok=True)
    alias = os.path.join(folder, "searchsweep")
    if os.path.lexists(alias):
        os.unlink(alias)
    os.link(program, alias)
    figures = {}
    for kind, flags in [("default", [f"--benchmark_filter={DEFAULT_FILTER}"]),
                        ("real", ["--sweep_set=real", f"--benchmark_filter={REAL_FILTER}"])]:
        path = os.path.join(folder, f"{kind}.json")
        subprocess.run(["taskset", "-c", str(cpu), alias, f"--sweep_cpu={cpu}", *flags,
                        f"--benchmark_out={path}", "--benchmark_out_format=json"],
                       stdin=subprocess.DEVNULL, capture_output=True, check=True, cwd=folder)
        figures.update(read_figures(path))
        os.replace(path, f"{keep}.{kind}.json")
    return figures


def measure(programs, runs, cpus, work):
    """figures[variant][run][case] of `runs` steady runs of every variant where it
    can: the variants interleaved in rounds, and a disturbed run retaken in a
    later round (layout.take_steady)."""
    free = queue.Queue()
    for cpu in cpus:
        free.put(cpu)

    def one(job):
        cpu = free.get()
        try:
            return job, cpu, run_sweep(programs[job[1]], cpu, work, os.path.join(work, job[1], f"run{job[0] + 1}"))
        finally:
            free.put(cpu)

    def time_jobs(jobs):
        with concurrent.futures.ThreadPoolExecutor(len(cpus)) as pool:
            for (r, name), cpu, figures in pool.map(one, jobs):
                yield r, name, cpu, figures

    return layout.take_steady(list(programs), runs, time_jobs, steadiness,
                              lambda figures: f"{len(case_ratios(figures))} cases", "cases")


def summarise(steady):
    """(rows per case, rows per contender, variants not judged) from the steady
    runs' ratios: each case's spread and noise over the variants with two steady
    runs or more; a contender's row is its case that is furthest over its bound."""
    unjudged = [v for v, rs in steady.items() if len(rs) < 2]
    taken = {v: rs for v, rs in steady.items() if len(rs) >= 2}
    if not taken:
        return [], [], unjudged
    cases = sorted(set.intersection(*(set(r) for rs in taken.values() for r in rs)))
    rows = []
    for case in cases:
        row = layout.spread_row(case, {v: [r[case] for r in rs] for v, rs in taken.items()})
        row["bound"] = max(layout.SPREAD_FLOOR, 3 * row["noise"])
        rows.append(row)
    contenders = {}
    for row in rows:
        name = Name(row["test"]).contender
        if name not in contenders or row["spread"] / row["bound"] > contenders[name]["spread"] / contenders[name]["bound"]:
            contenders[name] = row
    return rows, [contenders[n] for n in sorted(contenders, key=str.lower)], unjudged


def read_runs(path):
    runs = {}
    with open(path, newline="") as f:
        reader = csv.DictReader(line for line in f if not line.startswith("#"))
        if not reader.fieldnames or reader.fieldnames[:2] != ["variant", "run"]:
            raise RuntimeError(f"{path}: no columns variant, run")
        # Every other column is a case, contender/family/needle/size[/all], or
        # a case's per_floor, the case's name and PER_FLOOR.
        odd = [c for c in reader.fieldnames[2:] if not Name(c.removesuffix(PER_FLOOR)).parsed]
        if odd or len(reader.fieldnames) < 3:
            raise RuntimeError(f"{path}: not a sweep's runs (column {odd[0] if odd else 'of cases missing'})")
        for line, row in enumerate(reader, start=2):
            try:
                figures = {c: float(row[c]) for c in reader.fieldnames[2:] if row[c] != ""}
            except (TypeError, ValueError):
                raise RuntimeError(f"{path}: row {line}: a figure that is not a number") from None
            if not all(0 < v < float("inf") for v in figures.values()):
                raise RuntimeError(f"{path}: row {line}: a figure that is not positive")
            runs.setdefault(row["variant"], []).append(figures)
    if not runs:
        raise RuntimeError(f"{path}: no runs")
    return runs


def report(taken, out, context=None):
    """The table and files of one set of runs: 1 when a case is marked, 3 when
    nothing is but a variant could not be judged, else 0."""
    steady, left_out = steady_ratios(taken)
    rows, contenders, unjudged = summarise(steady)
    disturbed = layout.too_disturbed(steady, left_out, rows)
    kept = sum(len(rs) for rs in steady.values())
    dropped = sum(len(rs) for rs in left_out.values())
    print(f"\nsweep layout spread: {len(taken)} variants, {kept} steady runs ({dropped} disturbed, left out),"
          f" {len(rows)} cases; a case's figure is its ratio to the floor on the same text in the same run")
    print(f"{'contender':<24}{'spread':>8}{'noise':>8}{'bound':>8}  case with the largest spread over its bound"
          "  (fastest / slowest variant)")
    for r in contenders:
        mark = "  MARKED" if r["marked"] else ""
        print(f"{Name(r['test']).contender:<24}{100 * r['spread']:7.1f}%{100 * r['noise']:7.1f}%"
              f"{100 * r['bound']:7.1f}%  {r['test']} ({r['best']} / {r['worst']}){mark}")
    if dropped:
        print(f"\ndisturbed runs left out (their cases slowed unevenly, the middle half more than"
              f" {100 * layout.UNEVEN:.0f}% apart): "
              + "; ".join(f"{v} run {', '.join(f'{i} ({100 * u:.0f}%)' for i, u in rs)}"
                          for v, rs in left_out.items() if rs))
    if unjudged:
        print(f"\ncannot judge {', '.join(unjudged)}: fewer than 2 steady runs")
    with open(os.path.join(out, "layout.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["contender", "case", "spread", "noise", "bound", "marked", "best", "worst"])
        for r in contenders:
            w.writerow([Name(r["test"]).contender, r["test"], f"{r['spread']:.4f}", f"{r['noise']:.4f}",
                        f"{r['bound']:.4f}", int(r["marked"]), r["best"], r["worst"]])
    with open(os.path.join(out, "cases.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["case", "median", "spread", "noise", "marked", "best", "worst"])
        for r in rows:
            w.writerow([r["test"], f"{r['median']:.4f}", f"{r['spread']:.4f}", f"{r['noise']:.4f}",
                        int(r["marked"]), r["best"], r["worst"]])
    if context is not None:
        names = sorted({n for rs in taken.values() for r in rs for n in r})
        with open(os.path.join(out, "runs.csv"), "w", newline="") as f:
            f.writelines(f"# {line}\n" for line in context)
            w = csv.writer(f)
            w.writerow(["variant", "run"] + names)
            for variant, rs in taken.items():
                for i, figures in enumerate(rs):
                    w.writerow([variant, i + 1] + [f"{figures[n]:.6g}" if n in figures else "" for n in names])
    marked = [r["test"] for r in rows if r["marked"]]
    within = sum(not r["marked"] for r in contenders)
    print(f"\n{within} of {len(contenders)} contenders within max(5%, 3 x noise) on every case;"
          f" written: {out}/layout.csv, cases.csv{', runs.csv' if context is not None else ''}")
    if disturbed:
        print(layout.CANNOT_JUDGE)
        return 3
    if marked:
        print(f"marked ({len(marked)} cases): {', '.join(marked)}")
        return 1
    return 3 if unjudged else 0


def smoke(build, out):
    """One padded, reordered variant: every timed function moved and (when the
    build aligns them) starts on a line, and two of its cases run and give ratios."""
    objects = list(reversed(build.objects))
    program = build.link("smoke", 1040, objects)
    plain = dict((name, address) for address, name in timed_functions(os.path.join(build.dir, "searchsweep")))
    moved = dict((name, address) for address, name in timed_functions(program))
    if set(plain) != set(moved) or any(plain[n] == moved[n] for n in plain):
        raise RuntimeError("the timed functions did not all move in the padded variant")
    if build.aligned:
        check_alignment([program])
    cpu = min(os.sched_getaffinity(0))
    path = os.path.join(out, "smoke", "smoke.json")
    subprocess.run([program, f"--sweep_cpu={cpu}", "--benchmark_filter=^(floor_strlen|boost_bm|strstr)/absent/(n5|any)/256$",
                    "--benchmark_repetitions=1", f"--benchmark_out={path}", "--benchmark_out_format=json"],
                   stdin=subprocess.DEVNULL, capture_output=True, check=True)
    ratios = case_ratios(read_figures(path))
    if set(ratios) != {"boost_bm/absent/n5/256", "strstr/absent/n5/256"}:
        raise RuntimeError(f"the padded variant's cases gave {sorted(ratios)}")
    print(f"padded variant {program}: every timed function moved"
          f"{', each on its line' if build.aligned else ''}; its cases run and give ratios to the floor")


def main():
    args = layout.parse_arguments(__doc__.split("\n\n")[0])
    if args.from_runs:
        return layout.report_earlier(args.from_runs, read_runs, report)

    out = os.path.join(os.path.abspath(args.build), "layout-sweep-smoke" if args.smoke else "layout-sweep")
    build = SweepBuild(args.build, out)
    if args.smoke:
        smoke(build, out)
        return 0
    layouts = layout.variants(build.objects, "search")
    programs = {name: build.link(name, pad, order, search) for name, pad, order, search in layouts}
    if build.aligned:
        functions, loops, unaligned = check_alignment(programs.values())
        print(f"{len(programs)} variants linked; in each, all {functions} timed functions start on a {LINE}-byte"
              f" line, and {loops - len(unaligned)} of their {loops} timed loops")
        for name in unaligned:
            print(f"  timed loop at the same place within a line in every variant (its function starts on one,"
                  f" GCC does not align the loop): {name}")
    else:
        print(f"{len(programs)} variants linked; the build does not align the sweep's code, so it is not checked")
    cpus = layout.parse_cpus(args.cpus)
    return report(measure(programs, args.runs, cpus, out), out, layout.context_lines(sys.argv, cpus))


if __name__ == "__main__":
    layout.run_tool(main, "layout-sweep")
