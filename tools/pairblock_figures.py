"""docs/pair-block.md's figures, from PairBlock's records in results/: the
sweep of two builds as one CSV (tools/pairblock_record.py), and the
adversary's run (make adversary)."""
import statistics

from records import DocError, read_csv, read_json, record_link

DEFAULT_RECORD = "results/pairblock-default-before-after.csv"
ADVERSARY_RECORD = "results/pairblock-adversary.json"
RANK_RECORD = "results/pairblock-probes-real.csv"
HYBRID_RECORD = "results/pairblock-probes-hybrid-real.csv"

# The forms as the docs list them: widest first, exact before folded.
FORMS = ["PairBlock_avx512vbmi", "PairBlockCi_avx512vbmi", "PairBlock_avx512", "PairBlockCi_avx512",
         "PairBlock_avx2", "PairBlockCi_avx2", "PairBlock_sse2", "PairBlockCi_sse2"]
SLOWER = 1.05


def ratios(root, path):
    """(header, first build's name, second's, [(case, second / first)])."""
    header, rows = read_csv(root, path)
    columns = list(rows[0])
    if len(columns) != 4 or columns[0] != "case":
        raise DocError(f"{path}: the columns are not case, first, second, second/first")
    return header, columns[1], columns[2], [(row["case"], float(row[columns[3]])) for row in rows]


def by_form(cases):
    out = {}
    for case, ratio in cases:
        out.setdefault(case.split("/")[0], []).append(ratio)
    return out


def gen_default(root, doc):
    """The default set before and after a change of PairBlock, case by case."""
    header, first, second, cases = ratios(root, DEFAULT_RECORD)
    slower = [case for case, ratio in cases if ratio > SLOWER]
    faster = [case for case, ratio in cases if ratio < 2 - SLOWER]
    short = [case for case in slower if case.split("/")[3] == "256"]
    forms = by_form(cases)
    parts = [f"`{form}` {statistics.median(forms[form]):.2f} ({sum(r > SLOWER for r in forms[form])})"
             for form in FORMS if form in forms]
    values = [ratio for _, ratio in cases]
    goal = "is met" if not slower else "is not met"
    return [f"{record_link(DEFAULT_RECORD, doc)} ({header.get('command', '?')}; {header.get('machine', '?')}) "
            f"gives each case as its cycles per byte over the floor's in the same run, the median over the runs. "
            f"Of the {len(cases)} cases, {len(slower)} are more than 5% slower {second} than {first} and "
            f"{len(faster)} more than 5% faster; {len(short)} of the slower are on the 256-byte texts, where a "
            f"call takes a few tens of cycles. By form, the median of {second} over {first} (and its cases more "
            f"than 5% slower): " + ", ".join(parts) + f". The single cases spread from {min(values):.2f}x to "
            f"{max(values):.2f}x. The goal of no case more than 5% slower {goal}."]


ADVERSARY_FAMILIES = ["spike", "periodic", "absent"]
ADVERSARY_COLUMNS = ["memmem", "PairBlock", "PairBlock_avx512vbmi", "PairBlock_avx2", "PairBlock_sse2",
                     "PairBlockCi"]
MIB = 1 << 20


def adversary_medians(root):
    record = read_json(root, ADVERSARY_RECORD)
    medians = {}
    for bench in record.get("benchmarks", []):
        if bench.get("aggregate_name") == "median":
            if bench.get("time_unit") != "us":
                raise DocError(f"{ADVERSARY_RECORD}: {bench['run_name']} is not timed in microseconds")
            medians[bench["run_name"]] = (bench["real_time"], bench.get("repetitions"))
    return record["context"], medians


def gen_adversary(root, doc):
    """The adversary's table: each form and memmem on the families built
    against the probes, microseconds per 1 MiB search."""
    context, medians = adversary_medians(root)
    sizes = sorted({int(name.split("/")[1]) for name in medians})
    reps = sorted({r for _, r in medians.values() if r})
    out = [f"{record_link(ADVERSARY_RECORD, doc)} holds one run ({context.get('date', '?')[:16].replace('T', ' ')} "
           f"UTC, commit {context.get('commit', '?')}, {context.get('glibc', '?')}, {context.get('compiler', '?')}, "
           f"load average {context.get('load_avg', ['?'])[0]:.0f}), medians of {'/'.join(map(str, reps))} "
           "interleaved repetitions, microseconds per 1 MiB search:", "",
           "| case | " + " | ".join(f"`{c}`" for c in ADVERSARY_COLUMNS) + " | PairBlock / memmem |",
           "|------|" + "-----:|" * (len(ADVERSARY_COLUMNS) + 1)]
    for family in ADVERSARY_FAMILIES:
        for size in sizes:
            cells = []
            for column in ADVERSARY_COLUMNS:
                figure = medians.get(f"{family}/{size}/{column}")
                if figure is None:
                    raise DocError(f"{ADVERSARY_RECORD}: no median of {family}/{size}/{column}")
                cells.append(figure[0])
            out.append(f"| {family}/{size} | " + " | ".join(f"{c:.1f}" for c in cells)
                       + f" | {cells[1] / cells[0]:.3f} |")
    growth = []
    for family in ("spike", "periodic"):
        small, large = medians[f"{family}/256/PairBlock"][0], medians[f"{family}/{sizes[-1]}/PairBlock"][0]
        growth.append(f"{large / small:.2f} on `{family}`")
    folded = [medians[f"spike/{size}/PairBlockCi"][0] * 1000 / MIB for size in sizes]
    out += ["", f"`PairBlock` is the form this machine dispatches to (`{context.get('dispatched', '?')}`). "
            f"`PairBlock`'s time, {sizes[-1]}-byte needle over 256-byte: " + ", ".join(growth)
            + f". `PairBlockCi` on `spike`: {min(folded):.2f} to {max(folded):.2f} ns per byte."]
    return out


PROBE_FORMS = ["PairBlock_avx512vbmi", "PairBlockCi_avx512vbmi", "PairBlock_sse2"]
TEXTS = ["english", "russian", "chinese", "csource"]


def probes(path):
    """A table of one probe rule against the position rule, per form and text."""
    def generate(root, doc):
        header, first, second, cases = ratios(root, path)
        cells, counts, extremes = {}, set(), {}
        for case, ratio in cases:
            form, text = case.split("/")[:2]
            cells.setdefault((form, text), []).append(ratio)
            low, high = extremes.get(form, ((9e9, ""), (-1, "")))
            rest = "/".join(case.split("/")[1:])
            extremes[form] = (min(low, (ratio, rest)), max(high, (ratio, rest)))
        out = [f"{record_link(path, doc)} ({header.get('command', '?')}; {header.get('machine', '?')}): medians "
               f"over each text's cases of the {second} rule's ratio to the floor over the {first} rule's "
               f"(below 1: {second} faster):", "",
               "| form | " + " | ".join(TEXTS) + " |", "|------|" + "-----:|" * len(TEXTS)]
        for form in PROBE_FORMS:
            row = []
            for text in TEXTS:
                values = cells.get((form, text))
                if not values:
                    raise DocError(f"{path}: no case of {form} on {text}")
                counts.add(len(values))
                row.append(f"{statistics.median(values):.2f} ({min(values):.2f} to {max(values):.2f})")
            out.append(f"| `{form}` | " + " | ".join(row) + " |")
        out += ["", f"Each cell: the median, then the least and greatest, over the text's "
                f"{' or '.join(map(str, sorted(counts)))} cases (needles, sizes, first and every occurrence). "
                "The least and greatest per form: "
                + "; ".join(f"`{form}` {extremes[form][0][0]:.2f} (`{extremes[form][0][1]}`) and "
                            f"{extremes[form][1][0]:.2f} (`{extremes[form][1][1]}`)" for form in PROBE_FORMS) + "."]
        return out
    return generate


GENERATORS = {
    "pairblock-default": gen_default,
    "pairblock-adversary": gen_adversary,
    "pairblock-probes-rank": probes(RANK_RECORD),
    "pairblock-probes-hybrid": probes(HYBRID_RECORD),
}
