"""docs/pair-block.md's figures, from PairBlock's records in results/: the
sweep of two builds as one CSV (tools/pairblock_record.py) and the probes'
records."""
import statistics

from records import DocError, Name, agreement, closing_figures, read_csv, record_link, sweep_runs, variant_name
from records import split_needle

DEFAULT_RECORD = "results/pairblock-default-before-after.csv"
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
        out.setdefault(Name(case).contender, []).append(ratio)
    return out


def gen_default(root, doc):
    """The default set before and after a change of PairBlock, case by case."""
    header, first, second, cases = ratios(root, DEFAULT_RECORD)
    slower = [case for case, ratio in cases if ratio > SLOWER]
    faster = [case for case, ratio in cases if ratio < 2 - SLOWER]
    short = [case for case in slower if Name(case).size == 256]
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


PROBE_FORMS = ["PairBlock_avx512vbmi", "PairBlockCi_avx512vbmi", "PairBlock_sse2"]
TEXTS = ["english", "russian", "chinese", "csource"]


def probes(path):
    """A table of one probe rule against the position rule, per form and text."""
    def generate(root, doc):
        header, first, second, cases = ratios(root, path)
        cells, counts, extremes = {}, set(), {}
        for case, ratio in cases:
            n = Name(case)
            form, text, rest = n.contender, n.text, n.case
            cells.setdefault((form, text), []).append(ratio)
            low, high = extremes.get(form, ((9e9, ""), (-1, "")))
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


FIGURES_RECORD = "results/pairblock-figures-2026-12-25.json"
TABLE_COLUMNS = [("avx512vbmi", "PairBlock_avx512vbmi"), ("avx512", "PairBlock_avx512"), ("avx2", "PairBlock_avx2"),
                 ("sse2", "PairBlock_sse2"), ("floor", "floor_strlen"), ("vbmi / floor", None), ("strstr", "strstr"),
                 ("memmem", "memmem"), ("InstrQX", "InstrQX"), ("hyperscan", "hyperscan"), ("pcre2_jit", "pcre2_jit")]
PRODUCTION = ["hyperscan", "pcre2_jit", "re2", "std_search_bm_prebuilt", "std_search_bmh_prebuilt", "boost_bm",
              "boost_bmh", "boost_kmp"]
FOLDING = ["strcasestr", "InstrCi_m1", "BMiKestrum", "hyperscan_ci", "pcre2_jit_ci", "re2_ci"]
PLAN_EXACT = ["floor_strlen", "PairBlock_avx512vbmi", "PairBlock_avx512", "PairBlock_avx2", "PairBlock_sse2",
              "crt_strstr", "memmem", "InstrQX", "hyperscan", "pcre2_jit", "re2"]
PLAN_FOLDED = ["PairBlockCi_avx512vbmi", "PairBlockCi_avx512", "PairBlockCi_avx2", "PairBlockCi_sse2",
               "hyperscan_ci", "pcre2_jit_ci", "InstrCi_1s", "StrStrI", "BMiKestrum_S"]


def size_name(size):
    return f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"


def medians(root, run):
    _, rows = read_csv(root, "results/" + run["medians"])
    return {row["name"]: row for row in rows if not row["error"]}


def figure(rows, name, key="cycles/call"):
    row = rows.get(name)
    return float(row[key]) if row and row[key] != "" else None


def cost(rows, name):
    """A case's cost against others on the same text: its per_floor (timed in
    pairs with the floor, so a disturbance of the host cancels) where it has
    one, else its cycles per call."""
    return figure(rows, name, "per_floor") or figure(rows, name)


def ahead(rows, cases, form, others):
    """(cases where `form` beat every one of `others` that ran, cases, least
    and greatest margin with their case): the margin is the fastest other's
    cost over the form's."""
    won, margins = 0, []
    for case in cases:
        mine = cost(rows, f"{form}/{case}")
        theirs = [x for x in (cost(rows, f"{o}/{case}") for o in others) if x is not None]
        if mine is None or not theirs:
            continue
        margins.append((min(theirs) / mine, case))
        won += min(theirs) > mine
    if not margins:
        raise DocError(f"{FIGURES_RECORD}: no case of {form} against {', '.join(others)}")
    return won, len(margins), min(margins), max(margins)


def ahead_words(rows, cases, form, others, what):
    won, total, low, high = ahead(rows, cases, form, others)
    return (f"`{form}` is ahead of {what} in {won} of {total}, by {low[0]:.2f}x (`{low[1]}`) to "
            f"{high[0]:.2f}x (`{high[1]}`)")


def gen_figures(root, doc):
    """A sweep of the PairBlock forms beside the libraries and production
    searchers, the found and absent texts and the benchmark's own call."""
    record, runs = sweep_runs(root, FIGURES_RECORD)
    run = runs[0][0]
    rows = medians(root, run)
    context = run["context"]
    counts = closing_figures(run["closing lines"], ("cases", "wrong", "noisy"),
                             f"{FIGURES_RECORD}: the first run's closing lines")
    out = [f"{len(runs)} runs back to back ({record_link(FIGURES_RECORD, doc)}: {run['date'][:16].replace('T', ' ')} "
           f"UTC, {record['machine']}, glibc {record['glibc']} with its {variant_name(context.get('strstr variant', '?'))} "
           f"`strstr`, commit {record['commit']}, load average {context.get('load_avg', ['?'])[0]:.1f}; "
           f"{counts['cases']} cases, {counts['wrong']} wrong, {counts['noisy']} marked noisy; the runs agreed "
           f"within 5% on {agreement(root, runs)} of the cases):", "", "    " + record["command"], "",
           "The first run's found text, cycles per byte, medians of the repetitions; the floor is `strlen`, which "
           "only reads the text, and `vbmi / floor` the form's `per_floor`, its ratio to the floor timed in pairs:",
           "", "| found text | " + " | ".join(c for c, _ in TABLE_COLUMNS) + " |",
           "|------------|" + "-----:|" * len(TABLE_COLUMNS)]
    sizes = sorted({Name(n).size for n in rows if n.startswith("PairBlock_avx512vbmi/found/n5/")})
    for needle in ("n5", "n42"):
        for size in (s for s in sizes if s >= 1 << 16):
            cells = []
            for _, contender in TABLE_COLUMNS:
                if contender is None:
                    value = figure(rows, f"PairBlock_avx512vbmi/found/{needle}/{size}", "per_floor")
                    cells.append("" if value is None else f"{value:.2f}")
                    continue
                name = f"{contender}/found/{'any' if contender == 'floor_strlen' else needle}/{size}"
                value = figure(rows, name, "cycles/B")
                cells.append("" if value is None else f"{value:.3f}")
            out.append(f"| {needle}, {size_name(size)} | " + " | ".join(cells) + " |")

    def plan(names):
        got = [(figure(rows, f"plan/{n}"), n) for n in names]
        return ", ".join(f"`{n}` {v:.0f}" for v, n in sorted(g for g in got if g[0] is not None))
    out += ["", f"On the benchmark's own call (its text, needle \"wings\", cycles per call, fastest first): "
            f"{plan(PLAN_EXACT)}; folded (\"Wings\"): {plan(PLAN_FOLDED)}."]
    cases = [Name(n) for n in rows]
    exact = sorted({n.case for n in cases if n.contender == "PairBlock_avx512vbmi"
                    and n.text in ("found", "absent") and n.size >= 4096})
    folded = sorted({n.case for n in cases if n.contender == "PairBlockCi_avx512vbmi"
                     and n.text in ("found", "absent") and split_needle(n.needle)[1] == "uc" and n.size >= 4096})
    out += ["", f"Over the {len(exact)} exact found and absent cases of 4 KiB and up, and the {len(folded)} with the "
            "needles raised to capitals, in the first run (the margin: the fastest other's `per_floor` over the "
            "form's, on the same text; below 1, behind):", "",
            "- " + ahead_words(rows, exact, "PairBlock_avx512vbmi", ["strstr"], "glibc's `strstr`") + ";",
            "- " + ahead_words(rows, exact, "PairBlock_avx512", ["strstr"], "glibc's `strstr`") + ";",
            "- " + ahead_words(rows, exact, "PairBlock_avx2", PRODUCTION, "every production searcher") + ";",
            "- " + ahead_words(rows, folded, "PairBlockCi_avx512vbmi", FOLDING, "every case-folding contender") + ";",
            "- " + ahead_words(rows, folded, "PairBlockCi_avx512", FOLDING, "every case-folding contender") + ";",
            "- " + ahead_words(rows, folded, "PairBlockCi_avx512vbmi", ["PairBlockCi_avx512"], "`PairBlockCi_avx512`")
            + "."]
    return out


GENERATORS = {
    "pairblock-figures": gen_figures,
    "pairblock-default": gen_default,
    "pairblock-probes-rank": probes(RANK_RECORD),
    "pairblock-probes-hybrid": probes(HYBRID_RECORD),
}
