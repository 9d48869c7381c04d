#!/usr/bin/env python3
"""The position classes' figures (docs/sweep.md), from a run of the
adversaries' set (searchsweep --sweep_set=adversaries) kept in results/.

    adversary_figures.py record OUT.json RUN.json --wall S --load-before L --load-after L
        the run as a compact record: OUT.json (command, machine, load, time,
        closing lines, each contender's worst case) and OUT.csv beside it
        (every case's cycles/call, per_floor and ratio to the floor)
    adversary_figures.py sample-record OUT.json RUN.json --wall S --load-before L --load-after L
        a run of the default sweep as what its sample of the classes costs:
        the sample's cases and the point families' needles among the classes,
        and the time of the timed loops, the sample's and all

A case's ratio to the floor is its cycles/call over the floor's on the same
text and size, as the summary's "Worst inputs" takes it."""
import argparse
import csv
import math
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import (DocError, Name, case_key, class_needle, read_csv, read_json, record_link,  # noqa: E402
                     reporter_modules, sweepfile, write_json)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Two runs of the full set, of two builds that differ outside search/ (so
# in their code's layout): the sample of the classes was chosen from A.
CLASSES_RECORDS = ("results/adversary-classes-2027-01-03-A.json", "results/adversary-classes-2027-01-03-B.json")
SAMPLE_RECORD = "results/adversary-classes-default-2027-01-03.json"
POINT_FAMILIES = ("adv_forward", "adv_pair", "adv_shift", "adv_period")
# A record made before adv_forward took its name calls it patho: read so.
RECORDED_NAMES = {"patho": "adv_forward"}
COMMAND = "searchsweep --sweep_set=adversaries --benchmark_out=RUN.json (default flags)"
CSV_COLUMNS = ["name", "cycles/call", "per_floor", "x_floor"]


def read_console(path):
    if not path:
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def closing(console):
    """The run's closing lines."""
    return sweepfile.closing_lines(console)


def make_record(args):
    results_module, ranking, _ = reporter_modules(ROOT)
    document = read_json("", args.run)
    results = results_module.Results(document, args.run)
    floors = {}
    for case in results.figured():
        n = case.parsed
        if n.parsed and results.kind(n.contender) == "floor" and case.per_call is not None:
            floors[(n.text, n.size)] = case.per_call
    rows = []
    for case in results.figured():
        n = case.parsed
        if not n.parsed or results.kind(n.contender) == "floor" or case.per_call is None:
            continue
        floor = floors.get((n.text, n.size))
        rows.append({"name": case.name, "cycles/call": f"{case.per_call:.6g}",
                     "per_floor": f"{case.per_floor:.6g}" if case.per_floor is not None else "",
                     "x_floor": f"{case.per_call / floor:.6g}" if floor else ""})
    worst = ranking.worst_cases(results)
    context = document.get("context", {})
    console = read_console(args.log)
    base = os.path.splitext(args.out)[0]
    csv_path = base + ".csv"
    with open(csv_path, "w", encoding="utf-8", newline="") as f:
        f.write(f"# each case's figures from {COMMAND} ({os.path.basename(args.out)} holds its context)\n")
        writer = csv.DictWriter(f, CSV_COLUMNS, lineterminator="\n")
        writer.writeheader()
        for row in rows:
            writer.writerow(row)
    record = {
        "what": "every position class of the adversarial families, one run: each case's ratio to the floor",
        "command": COMMAND,
        "date": context.get("date", ""),
        "machine": args.machine,
        "glibc": context.get("libc", context.get("glibc", "")),
        "strstr variant": context.get("strstr variant", ""),
        "commit": args.commit,
        "load average before": args.load_before,
        "load average after": args.load_after,
        "wall seconds": args.wall,
        "closing lines": closing(console),
        "cases": len(rows),
        "refused": sum(1 for key in context if key.startswith("skipped ")),
        "figures": os.path.basename(csv_path),
        "worst": [{"contender": c, "kind": results.kind(c), "x_floor": round(w.ratio, 4),
                   "refused": sum(1 for key in context if key.startswith(f"skipped {c}/")),
                   "case": f"{w.name.text}/{w.name.needle}/{w.name.size}",
                   "class": context.get(f"class {w.name.base_needle}", "")}
                  for c, w in sorted(worst.items(), key=lambda item: (item[1].ratio, item[0]))],
    }
    write_json(args.out, record)
    return 0


SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def make_sample_record(args):
    results_module, _, _ = reporter_modules(ROOT)
    document = read_json("", args.run)
    results = results_module.Results(document, args.run)
    context = document.get("context", {})
    sample = sorted({f"{c.parsed.text}/{c.parsed.base_needle}/{c.parsed.size}" for c in results.cases.values()
                     if c.parsed.parsed and class_needle(c.parsed.needle)})
    # A point family's needle as the class needle with the same bytes: its
    # odd byte ("b" in a run of "a", "c" in the period "ab") and where it is.
    points = {}
    for (text, size, needle), data in results.sweep.needles().items():
        if text not in POINT_FAMILIES or size is None or sweepfile.split_needle(needle)[1] is not None \
                or sweepfile.needle_length(needle) is None:
            continue
        shape, odd = ("adv_periodic", b"c") if b"c" in data else ("adv_run", b"b")
        points[f"{text}/{needle}/{size}"] = f"{shape}/{needle}at{data.index(odd)}/{size}"
    timed = {"all": 0.0, "sample": 0.0}
    sampled = {case_key(s).text for s in sample}
    cases = set()
    for run in document["benchmarks"]:
        if run.get("run_type") != "iteration" or "iterations" not in run:
            continue
        name = run.get("run_name", run.get("name", ""))
        cases.add(name)
        seconds = run["iterations"] * run.get("real_time", 0.0) * SECONDS.get(run.get("time_unit", "ns"), 1e-9)
        timed["all"] += seconds
        n = Name(name)
        if n.parsed and not n.every and (class_needle(n.needle) or n.needle == "any") and n.text in sampled:
            timed["sample"] += seconds
    console = read_console(args.log)
    sample_cases = sorted(n for n in cases if Name(n).parsed and not Name(n).every and Name(n).text in sampled)
    record = {
        "what": "the default sweep, one run: what its sample of the position classes costs",
        "command": "searchsweep --benchmark_out=RUN.json (the default sweep, default flags)",
        "date": context.get("date", ""), "machine": args.machine, "commit": args.commit,
        "load average before": args.load_before, "load average after": args.load_after,
        "wall seconds": args.wall,
        "closing lines": closing(console),
        "cases": len(cases), "sample cases": len(sample_cases),
        "timed seconds": round(timed["all"], 3), "sample timed seconds": round(timed["sample"], 3),
        "sample": sample, "point families as classes": points,
    }
    write_json(args.out, record)
    return 0


# --- the docs' blocks -------------------------------------------------------


def sizename(size):
    return f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"


def figures(root, path):
    record = read_json(root, path)
    _, rows = read_csv(root, os.path.join(os.path.dirname(path), record["figures"]))
    cases = {row["name"]: float(row["x_floor"]) for row in rows if row["x_floor"]}
    return record, cases


def run_words(record):
    return (f"{record['date'][:16].replace('T', ' ')} UTC, commit {record['commit']}, load average "
            f"{record['load average before']} before and {record['load average after']} after, "
            f"{record['cases']} cases, {record['refused']} refused, {record['wall seconds']:.0f} s")


def gen_worst(root, doc):
    """Each contender's worst case among the classes in either run, with
    its figure in the other run, and how far the two runs agree."""
    (ra, a), (rb, b) = (figures(root, p) for p in CLASSES_RECORDS)
    links = [record_link(p, doc) for p in CLASSES_RECORDS]
    common = [k for k in a if k in b]
    ratios = sorted(b[k] / a[k] for k in common)
    within = sum(1 for r in ratios if abs(r - 1) <= 0.05)
    out = [f"Two runs of `{ra['command']}` on {ra['machine']}: A ({links[0]}: {run_words(ra)}) and B ({links[1]}: "
           f"{run_words(rb)}), two builds that differ outside `search/`. Each contender's worst case among the "
           "classes, its cycles per call over the floor's on the same text and size, in each run, the other run's "
           "figure on that case beside it, and the count of its cases refused (the quadratic cap: they may hold "
           "a worse one):", "",
           "| contender | kind | worst in A ×floor | (B there) | worst in B ×floor | (A there) | refused |",
           "|---|---|---|---:|---|---:|---:|"]
    worst_b = {w["contender"]: w for w in rb["worst"]}

    def cell(w):
        case = case_key(w["case"])
        return (f"{w['x_floor']:.3g}× {case.text}/{case.needle}" + (f" ({w['class']})" if w["class"] else "")
                + f" {sizename(case.size)}")
    for w in ra["worst"]:
        v = worst_b.get(w["contender"])
        if v is None:
            continue
        there_b = b.get(f"{w['contender']}/{w['case']}")
        there_a = a.get(f"{v['contender']}/{v['case']}")
        out.append(f"| {w['contender']} | {w['kind']} | {cell(w)} | "
                   + (f"{there_b:.3g}×" if there_b is not None else "-") + f" | {cell(v)} | "
                   + (f"{there_a:.3g}×" if there_a is not None else "-") + f" | {w['refused']} |")
    apart = sorted(common, key=lambda k: -abs(math.log(b[k] / a[k])))[:4]
    out += ["", f"Of the {len(common)} cases both runs timed, {100 * within / len(common):.1f}% agree within 5% "
            f"(B over A: median {statistics.median(ratios):.3f}, from {ratios[0]:.2f} to {ratios[-1]:.2f}); the "
            "furthest apart: " + "; ".join(f"`{k}` {a[k]:.3g}× in A, {b[k]:.3g}× in B" for k in apart) + "."]
    return out


def gen_sides(root, doc):
    """The odd byte just before the middle against at it: PairBlock's forms
    at 16 bytes in adv_run and adv_run_strewn, and every contender's largest
    such ratio, in both runs ("A / B")."""
    runs = [figures(root, p)[1] for p in CLASSES_RECORDS]

    def pairs(cases):
        out = {}
        for name, ratio in cases.items():
            n = Name(name)
            parts = class_needle(n.needle) if n.parsed and not n.every else None
            if parts is None:
                continue
            length, odd, suffix = parts
            if odd == length // 2 - 1:
                other = f"{n.contender}/{n.text}/n{length}at{length // 2}{suffix}/{n.size}"
                if other in cases:
                    out[name] = (ratio, cases[other])
        return out
    a, b = (pairs(cases) for cases in runs)
    forms = sorted({Name(n).contender for n in a if n.startswith("PairBlock")})
    out = ["With the odd byte just before the middle (`n16at7`, `a^7 b a^8`) and at it (`n16at8`, `a^8 b a^7`, "
           "`adv_pair`'s needle), ×floor in `adv_run` (the `b` nowhere else) and `adv_run_strewn`, run A / run B:",
           "", "| contender | size | adv_run n16at7 | n16at8 | adv_run_strewn n16at7 | n16at8 |",
           "|---|---:|---:|---:|---:|---:|"]

    def both(key, side):
        values = [p[key][side] if key in p else None for p in (a, b)]
        return " / ".join(f"{v:.3g}×" if v is not None else "-" for v in values)
    for form in forms:
        for size in (65536, 1048576):
            cells = []
            for text in ("adv_run", "adv_run_strewn"):
                key = f"{form}/{text}/n16at7{'uc' if 'Ci' in form else ''}/{size}"
                cells += [both(key, 0), both(key, 1)]
            out.append(f"| {form} | {sizename(size)} | " + " | ".join(cells) + " |")
    # every contender's largest ratio between the two places in run A, over
    # lengths, families and sizes, with run B's on the same case
    largest = {}
    for name, (x, y) in a.items():
        contender = Name(name).contender
        r = max(x / y, y / x)
        if contender not in largest or r > largest[contender][0]:
            largest[contender] = (r, name)
    top = sorted(largest.items(), key=lambda item: -item[1][0])[:8]

    def in_b(name):
        if name not in b:
            return "-"
        x, y = b[name]
        return f"{max(x / y, y / x):.3g}×"
    out += ["", "The largest ratio between the two places, each contender's over every family, length and size in "
            "run A (the eight largest), with run B's on the same case: " + "; ".join(
                f"`{c}` {r:.3g}× / {in_b(name)} (`{Name(name).case}`)" for c, (r, name) in top) + "."]
    return out


def gen_sample(root, doc):
    """How much of each contender's worst among the classes of the sample's
    needle and size the sample holds (with the point families' needles), in
    the run it was chosen from (A) and in the other (B), and the sample's
    cost in the default sweep."""
    sample = read_json(root, SAMPLE_RECORD)
    kept = set(sample["sample"]) | set(sample["point families as classes"].values())
    scope = {(f"n{class_needle(case_key(k).needle)[0]}", str(case_key(k).size)) for k in sample["sample"]}

    def shares(cases):
        full, held = {}, {}
        for name, ratio in cases.items():
            n = Name(name)
            parts = class_needle(n.needle) if n.parsed and not n.every else None
            if parts is None or (f"n{parts[0]}", str(n.size)) not in scope:
                continue
            contender = n.contender
            full[contender] = max(full.get(contender, 0), ratio)
            if f"{n.text}/{n.base_needle}/{n.size}" in kept:
                held[contender] = max(held.get(contender, 0), ratio)
        return sorted((held.get(c, 0) / full[c], c) for c in full)

    def words(run, share):
        return (f"in run {run} {100 * share[len(share) // 2][0]:.0f}% at the median and at least "
                f"{100 * share[0][0]:.0f}% (the three lowest: "
                + ", ".join(f"`{c}` {100 * r:.0f}%" for r, c in share[:3]) + ")")
    a, b = (shares(figures(root, p)[1]) for p in CLASSES_RECORDS)
    seconds = sample["wall seconds"] * sample["sample timed seconds"] / sample["timed seconds"]
    needles = ", ".join(f"`{case_key(s).text}/{case_key(s).needle}`" for s in sample["sample"])
    # {FAMILY/NEEDLE/SIZE under the family's current name: (its key's parts, its class's)}
    named = {}
    for k, v in sample["point families as classes"].items():
        point = case_key(k)
        family = RECORDED_NAMES.get(point.text, point.text)
        named[f"{family}/{point.needle}/{point.size}"] = (family, point, case_key(v))
    points = ", ".join(f"`{family}` is `{value.text}/{value.needle}`"
                       for _, (family, point, value) in sorted(named.items())
                       if (point.needle, str(point.size)) in scope)
    return [f"The sample ({needles}, 64 KiB; and {points}) holds, of each of the {len(a)} contenders' worst "
            f"×floor over every class of its needle and size, " + words("A", a) + "; " + words("B", b) + ". "
            f"In a run of the default sweep ({record_link(SAMPLE_RECORD, doc)}, "
            f"{sample['date'][:16].replace('T', ' ')} UTC, commit {sample['commit']}, load average "
            f"{sample['load average before']} before and {sample['load average after']} after) its "
            f"{sample['sample cases']} cases of {sample['cases']} took "
            f"{100 * sample['sample timed seconds'] / sample['timed seconds']:.1f}% of the timed loops' time, about "
            f"{seconds:.0f} s of the run's {sample['wall seconds']:.0f} s."]


GENERATORS = {
    "adversary-classes-worst": gen_worst,
    "adversary-classes-sides": gen_sides,
    "adversary-classes-sample": gen_sample,
}


def main(argv):
    parser = argparse.ArgumentParser(prog="adversary_figures.py")
    sub = parser.add_subparsers(dest="command", required=True)
    for command in ("record", "sample-record"):
        p = sub.add_parser(command)
        p.add_argument("out")
        p.add_argument("run")
        p.add_argument("--log", help="the run's console (stderr), for its closing lines")
        p.add_argument("--wall", type=float, required=True)
        p.add_argument("--load-before", required=True)
        p.add_argument("--load-after", required=True)
        p.add_argument("--machine", required=True)
        p.add_argument("--commit", required=True)
    args = parser.parse_args(argv)
    try:
        return make_record(args) if args.command == "record" else make_sample_record(args)
    except DocError as e:
        print(f"adversary_figures.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
