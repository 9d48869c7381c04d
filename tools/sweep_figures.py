"""The docs' blocks of the sweep's runs: their time, console and closing
lines, refusals, contenders, steadiness between runs, the floor's pace and
places, the repetitions wanted, the quick mode and the C library's variant,
from the sweep records in results/."""
from records import (DocError, Name, agreement, agreements, closing_figures, read_json, record_link,
                     reporter_modules, sweepfile, variant_name)
from records import sweep_runs as record_runs
from figure_words import names, percent, quoted, seconds, when
from report_figures import REPORT_RECORD, report_run

# Each generator takes the root and the document's path and returns its
# block's lines.

SWEEP_RECORD = "results/sweep-default-2026-12-25.json"
# The same sweeps on a host busy with other work.
BUSY_RECORD = "results/sweep-busy-2026-12-25.json"
# The real set's time under searchsweep's default flags.
REAL_TIME_RECORD = "results/sweep-real-time-2026-12-25.json"
# The same sweeps with each repetition at another place of its text, on a
# host whose other tenants shared the core in most batches.
PLACES_RECORD = "results/sweep-places-2026-12-25.json"
PLACES_AGAIN_RECORD = "results/sweep-places-again-2026-12-25.json"
STEADINESS_PAIRS = (("quiet", SWEEP_RECORD), ("busy", BUSY_RECORD), ("quiet, shared core", PLACES_RECORD),
                    ("the same, later", PLACES_AGAIN_RECORD))
FLOOR_NAME = "floor_strlen"


def sweep_runs(root):
    return record_runs(root, SWEEP_RECORD)


def closing_numbers(lines):
    """The counts of a sweep's closing lines."""
    return closing_figures(lines, ("cases", "skipped", "wrong", "noisy", "waiting", "spent"))


def gen_sweep_time(root, doc):
    """The README's sentence on a full sweep's cases and time."""
    record, runs = sweep_runs(root)
    first_run, first = runs[0]
    numbers = [closing_numbers(run["closing lines"]) for run, _ in runs]
    walls = [run["wall seconds"] for run, _ in runs]
    noisy = [percent(n["noisy"], n["cases"]) for n in numbers]
    agree = agreement(root, runs)
    real = read_json(root, REAL_TIME_RECORD)["real_set"]["runs"][0]
    return [f"On {first_run['date'][:10]} on {record['machine']} (load average {record_load(record)}), "
            f"a full sweep of commit {record['commit']} ran {numbers[0]['cases']} cases (and listed "
            f"{numbers[0]['skipped']} refused by contract) in {' and '.join(seconds(w) for w in walls)} "
            f"({' and '.join(seconds(n['waiting']) for n in numbers)} of it waiting for an unshared core and "
            f"timing batches again), with {' and '.join(noisy)} of the cases noisy; the two runs, back to back, "
            f"agreed within 5% on {agree} of the cases ({record_link(SWEEP_RECORD, doc)}). The real set ran "
            f"{real['cases']} cases in {seconds(real['wall_seconds'])} on the same machine at load "
            f"{real['load_start']:g} to {real['load_end']:g} ({record_link(REAL_TIME_RECORD, doc)})."]


def record_load(record):
    loads = [run["context"].get("load_avg", [None])[0] for run in record["runs"]]
    loads = [x for x in loads if isinstance(x, (int, float))]
    return f"{min(loads):.1f} to {max(loads):.1f}" if loads else "unknown"


def gen_sweep_time_table(root, doc):
    """docs/sweep.md's table of the recorded sweeps' times."""
    record, runs = sweep_runs(root)
    agree = agreement(root, runs)
    out = [f"Measured on {record['machine']} (glibc {record['glibc']}) with commit {record['commit']}, the "
           f"build already done ({record_link(SWEEP_RECORD, doc)}: `{record['command']}`, wall time of the "
           "command; noisy share and waiting from the run's closing lines; agreement from the comparison of "
           "the two runs):", "",
           "| Run (UTC) | Load average | Cases | Refused | Time | Waiting | Noisy | Agree within 5% |",
           "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for i, (run, _) in enumerate(runs):
        n = closing_numbers(run["closing lines"])
        load = run["context"].get("load_avg", ["-"])[0]
        load = f"{load:.1f}" if isinstance(load, (int, float)) else load
        out.append(f"| {when(run)}{', back to back' if i else ''} | {load} | {n['cases']} | {n['skipped']} | "
                   f"{seconds(run['wall seconds'])} | {seconds(n['waiting'])} | {percent(n['noisy'], n['cases'])} "
                   f"| {agree if i else ''} |")
    real = read_json(root, REAL_TIME_RECORD)
    r = real["real_set"]["runs"][0]
    out += ["", f"The real set, from {record_link(REAL_TIME_RECORD, doc)} (`{r['label']}`; {real['host']}): "
            f"commit {r['commit']}, {r['cases']} cases ({r['skipped_by_contract']} refused) in "
            f"{seconds(r['wall_seconds'])} at load {r['load_start']:g} to {r['load_end']:g}."]
    return out


def gen_sweep_closing(root, doc):
    """A recorded sweep's closing lines, as the console printed them."""
    record, runs = sweep_runs(root)
    run = runs[0][0]
    return [f"The closing lines of the first run of {record_link(SWEEP_RECORD, doc)} ({when(run)}, commit "
            f"{record['commit']}):", ""] + ["    " + line for line in run["closing lines"]]


def gen_sweep_progress(root, doc):
    """A recorded sweep's progress line, as its log shows it."""
    record, runs = sweep_runs(root)
    line = runs[0][0].get("progress line")
    if not line:
        raise DocError(f"{SWEEP_RECORD}: the first run has no progress line")
    return ["    " + line]


def gen_sweep_console(root, doc):
    """Lines of a console's table (the plan/ run of the report record, with
    --sweep_table), then a full sweep's closing lines."""
    record, _ = report_run(root)
    table = record["plan"][0].get("table", "").splitlines()
    rule = next((i for i, line in enumerate(table) if line.startswith("Benchmark ")), None)
    if rule is None:
        raise DocError(f"{REPORT_RECORD}: the plan run has no console table")
    runs = [(line, sweepfile.console_run(line)) for line in table]
    picked = [line for line, run in runs if run and run[1] in ("median", "cv") and Name(run[0]).plan
              and Name(run[0]).contender in ("pcre2_jit", "floor_strlen", "InstrQX")]
    sweep, runs = sweep_runs(root)
    run = runs[0][0]
    return ([f"Lines of two consoles: the table of `{record['command_plan']}` (the first plan run of "
             f"{record_link(REPORT_RECORD, doc)}, {record['plan'][0]['date'][:16].replace('T', ' ')} UTC), and "
             f"the closing lines of a full sweep (the first run of {record_link(SWEEP_RECORD, doc)}, "
             f"{when(run)}); both on {record['machine']}, and the figures depend on the machine:", ""]
            + ["    " + line for line in table[rule - 1:rule + 2]] + ["    " + line for line in picked]
            + ["    ..."] + ["    " + line for line in run["closing lines"]])


def gen_libc_variant(root, doc):
    """The context's lines naming glibc's strstr and strcasestr, from the
    sweep record's first run."""
    record, runs = sweep_runs(root)
    context = runs[0][0]["context"]
    out = [f"(the first run of {record_link(SWEEP_RECORD, doc)}, on {record['machine']}):", ""]
    for key in ("strstr variant", "strcasestr variant"):
        if key not in context:
            raise DocError(f"{SWEEP_RECORD}: the context has no '{key}'")
        out.append(f"    {key}: {context[key]}")
    return out


def gen_refusals(root, doc):
    """Each contender's reasons for the cases it refused in the sweep
    record's first run (the context's skipped keys), with their count."""
    record, runs = sweep_runs(root)
    context = runs[0][0]["context"]
    reasons = {}
    for key, value in context.items():
        if key.startswith("skipped "):
            contender = Name(key[len("skipped "):]).contender
            reason = sweepfile.skip_reason(value)
            reasons.setdefault(contender, {}).setdefault(reason, 0)
            reasons[contender][reason] += 1
    out = [f"The refusals of the first run of {record_link(SWEEP_RECORD, doc)} (commit {record['commit']}), "
           "contender by contender, with the cases each reason refused:", "",
           "| contender | reason | cases |", "|---|---|---:|"]
    for contender in sorted(reasons, key=str.lower):
        for reason, count in sorted(reasons[contender].items()):
            cell = reason.replace("|", "\\|")
            out.append(f"| `{contender}` | {cell} | {count} |")
    return out


def gen_ranking_sample(root, doc):
    """docs/sweep.md's sample ranking: the top of the summary's ranking of all
    cases, exact searches, from the record's first run."""
    record, runs = sweep_runs(root)
    _, ranking, summary = reporter_modules(root)
    run, results = runs[0]
    belongs = dict(ranking.SCOPES)["All cases"]
    standings = ranking.rank(results, belongs, False)
    table = summary._standings_table(results, standings, False, False)
    table = [line for line in table if line][:2 + 10]
    n = closing_numbers(run["closing lines"])
    return [f"The sample below is the top of the summary's ranking of every case, exact searches, from the first run "
            f"of {record_link(SWEEP_RECORD, doc)} ({when(run)}, {record['machine']}, glibc {record['glibc']} "
            f"with its {variant_name(run['context'].get('strstr variant', '?'))} `strstr`, commit "
            f"{record['commit']}, {n['cases']} cases, {len(standings.cases)} of them ranked here). Per case, "
            f"each contender's {'lowest' if 'figures' in run else 'median'} `cycles/call` over its repetitions "
            "is divided by the fastest's in that case; `×fastest` is "
            "the geometric mean of those ratios over the cases, `won` the cases it was fastest in, `worst` "
            "its worst case:", ""] + table + [
            "", f"({len(standings.full)} exact contenders ran every case and {len(standings.partial)} some of "
            "them; the case-folding ones are ranked apart.)"]


def gen_contenders(root, doc):
    """The contenders of the record's run, by kind and byte rule, from its
    context (kind NAME, match NAME): the roster as that build ran it."""
    record, runs = sweep_runs(root)
    from reporter import rules  # noqa: E402  (on the path once sweep_runs has run)
    context, read = runs[0][0]["context"], runs[0][1]
    # Each kind as the reporter reads it: under its present name.
    kinds = {k[len("kind "):]: read.kind(k[len("kind "):]) for k in context if k.startswith("kind ")}
    matches = {k[len("match "):]: v for k, v in context.items() if k.startswith("match ")}
    order = {kind: place for place, kind in enumerate(rules.KINDS)}
    out = [f"The contenders of the run of {record_link(SWEEP_RECORD, doc)} (commit {record['commit']}, every "
           "contender library installed), by kind and by the bytes they take as equal (`match`, from the "
           "run's context):", "", "| kind | match | contenders |", "|---|---|---|"]
    groups = {}
    for name, kind in kinds.items():
        groups.setdefault((order.get(kind, 9), kind, matches.get(name, "exact")), []).append(name)
    for (_, kind, match), names in sorted(groups.items(), key=lambda g: (g[0][0], g[0][2] != "exact", g[0][2])):
        out.append(f"| {kind} | {match} | " + ", ".join(f"`{n}`" for n in sorted(names, key=str.lower)) + " |")
    return out


def gen_steadiness(root, doc):
    """docs/timing.md's pairs of back-to-back full sweeps, on a quiet and on a
    busy host: time, noisy share, disturbed batches and agreement."""
    out = ["Pairs of full sweeps run back to back, each with the default flags, on "
           f"{read_json(root, SWEEP_RECORD)['machine']} (\"disturbed\" is the share of batches left out or kept "
           "disturbed, which says what the host did; agreement as `make sweep-compare` counts it):", "",
           "| host | record | commit | load average | time | noisy | disturbed | agree, per_floor | agree, cycles/B |",
           "|---|---|---|---|---|---|---|---|---|"]
    for host, path in STEADINESS_PAIRS:
        record, runs = record_runs(root, path)
        cells = {"time": [], "noisy": [], "disturbed": []}
        for run, _ in runs:
            n = closing_numbers(run["closing lines"])
            batches = closing_figures(run["closing lines"], ("batches", "left out", "kept disturbed"),
                                      f"{path}: run {run['run']}'s closing lines")
            cells["time"].append(seconds(run["wall seconds"]))
            cells["noisy"].append(percent(n["noisy"], n["cases"]))
            cells["disturbed"].append(f"{100 * (batches['left out'] + batches['kept disturbed']) / batches['batches']:.0f}%")
        per_floor, cycles = agreements(root, runs)
        out.append(f"| {host} | {record_link(path, doc)} | {record['commit']} | {record_load(record)} | "
                   f"{', '.join(cells['time'])} | {', '.join(cells['noisy'])} | {', '.join(cells['disturbed'])} | "
                   f"{per_floor} | {cycles} |")
    return out


def gen_pace_moves(root, doc):
    """docs/timing.md's table of how far the floor's pace on a text moved
    between the two runs of each recorded pair, by text size, against how
    far the searches' own cycles moved."""
    rows, sizes = [], set()
    for host, path in STEADINESS_PAIRS:
        record, runs = record_runs(root, path)
        (_, first), (_, second) = runs[:2]
        paces, moves = [{}, {}], {}
        for i, results in enumerate((first, second)):
            for case in results.figured():
                name = case.parsed
                if name.parsed and name.size is not None and case.per_floor and name.contender != FLOOR_NAME:
                    paces[i].setdefault((name.text, name.size), case.per_call / case.per_floor)
        earlier = {c.name: c for c in first.figured()}
        for case in second.figured():
            name = case.parsed
            if case.name in earlier and name.parsed and name.size is not None and name.contender != FLOOR_NAME:
                moves.setdefault(name.size, []).append(abs(case.per_call / earlier[case.name].per_call - 1))
        cells = {}
        for size in {size for _, size in paces[0]}:
            keys = [k for k in paces[0] if k[1] == size and k in paces[1]]
            largest = max(abs(paces[1][k] / paces[0][k] - 1) for k in keys)
            cycles = sorted(moves[size])
            cells[size] = f"{100 * largest:.1f}%, {100 * cycles[len(cycles) // 2]:.1f}%"
        sizes |= set(cells)
        rows.append((host, record["commit"], cells))
    sizes = sorted(sizes)
    from reporter.tables import sizename  # noqa: E402  (on the path once record_runs has run)
    out = ["Between the two runs of each pair above: the largest move of the floor's pace over the texts of a "
           "size (the pace as the reporter reads it, a case's `cycles/call` over its `per_floor`), then the "
           "median move of the searches' own lowest `cycles/call` on those texts:", "",
           "| pair | commit | " + " | ".join(sizename(size) for size in sizes) + " |",
           "|---|---|" + "---|" * len(sizes)]
    for host, commit, cells in rows:
        out.append(f"| {host} | {commit} | " + " | ".join(cells.get(size, "") for size in sizes) + " |")
    return out


REPETITIONS_RECORD = "results/repetitions-2026-12-25.json"


def gen_repetitions(root, doc):
    """docs/timing.md's table of repetition settings: two runs of each, judged
    on their first n repetitions."""
    record = read_json(root, REPETITIONS_RECORD)
    out = [f"Each setting run twice, the settings' runs interleaved, on {record['machine']} (glibc "
           f"{record['glibc']}, commit {record['commit']}; {record_link(REPETITIONS_RECORD, doc)}), each pair "
           "judged on its first n repetitions:", "",
           "| setting | time | repetitions judged | noisy | agree, per_floor | agree, cycles/B |",
           "|---|---|---|---|---|---|"]
    for setting in record["settings"]:
        time = ", ".join(f"{s} s" for s in setting["wall seconds"] if s is not None)
        for row in setting["by repetitions"]:
            out.append(f"| {setting['setting']} | {time} | {row['repetitions']} | "
                       f"{', '.join(f'{x:.1f}%' for x in row['noisy %'])} | {row['agree per_floor %']:.1f}% | "
                       f"{row['agree cycles %']:.1f}% |")
            time = ""
    return out


PLACEMENTS_RECORD = "results/placements-2026-12-25.json"


def gen_placements(root, doc):
    """docs/timing.md's table of how far a text's places apart move the
    floor, and how well a place's speed repeats within its run."""
    record = read_json(root, PLACEMENTS_RECORD)
    reporter_modules(root)
    from reporter.tables import sizename  # noqa: E402
    out = [f"The floor's own cases on {record['machine']} (glibc {record['glibc']}, commit {record['commit']}; "
           f"{record_link(PLACEMENTS_RECORD, doc)}), {len(record['runs'])} runs of 20 repetitions, each at the next "
           f"of {record['places']} places of its text; a place's pace is its lowest repetition in a half of the run, "
           "taken against the median of the text's places in that half:", "",
           "| text size | texts × runs | places apart, median | places apart, most | a place in the two halves, median "
           "difference |", "|---|---|---|---|---|"]
    sizes = sorted({Name(name).size for run in record["runs"] for name in run["cases"]})
    for size in sizes:
        apart, repeat, texts = [], [], 0
        for run in record["runs"]:
            for name, halves in run["cases"].items():
                if Name(name).size != size:
                    continue
                texts += 1
                deviations = []
                for half in halves:
                    middle = sorted(half)[len(half) // 2]
                    deviations.append([v / middle - 1 for v in half])
                apart.append(max(deviations[0]) - min(deviations[0]))
                repeat += [abs(a - b) for a, b in zip(*deviations)]
        apart.sort()
        repeat.sort()
        out.append(f"| {sizename(size)} | {texts} | {100 * apart[len(apart) // 2]:.1f}% | {100 * apart[-1]:.1f}% | "
                   f"{100 * repeat[len(repeat) // 2]:.1f} points |")
    return out


QUICK_RECORD = "results/quick-mode.json"


def _span(values, unit="", digits=1):
    values = sorted(values)
    low, high = f"{values[0]:.{digits}f}", f"{values[-1]:.{digits}f}"
    return f"{low}{unit}" if low == high else f"{low} to {high}{unit}"


def quick_figures(root):
    q = read_json(root, QUICK_RECORD)
    runs = {mode: [r for r in q["runs"] if r["mode"] == mode] for mode in ("quick", "full")}
    return q, runs


def gen_quick_mode_short(root, doc):
    """The README's sentence on the quick mode's time, from its record."""
    q, runs = quick_figures(root)
    size = q["runs"][0]["cases"]
    return [f"On {q['date'][:10]} a file of 1 MiB ({size} cases) took "
            f"{_span([r['make_wall_seconds'] for r in runs['quick']], ' s')} quick and "
            f"{_span([r['make_wall_seconds'] for r in runs['full']], ' s', 0)} in full, on a machine shared with "
            f"other work (load average {_span([r['load_average'] for r in q['runs']], '', 0)}); per case, a quick "
            f"run's figures moved from a full run's by a median of "
            f"{_span([p['median_abs_deviation_pct'] for p in q['pairs']], '%')}, two full runs' from each other by "
            f"{_span([p['median_abs_deviation_pct'] for p in q['full_against_full']], '%')} "
            f"({record_link(QUICK_RECORD, doc)}, [docs/sweep.md](docs/sweep.md#time))."]


def gen_quick_mode(root, doc):
    """docs/sweep.md's paragraph on the quick mode against full runs."""
    q, runs = quick_figures(root)
    pct = lambda values: _span([100 * v for v in values], "%", 0)  # noqa: E731
    return [f"**The quick mode against full runs** ({record_link(QUICK_RECORD, doc)}: the command, the file, "
            f"its needles, the machine and every figure below): `make sweep` on a 1 MiB file of licence prose "
            f"with the rule's five needles ({q['runs'][0]['cases']} cases), quick and full runs alternated, "
            f"{len(runs['quick'])} of each, on {q['date'][:10]} (commit {q['commit'][:7]}) while other builds and "
            f"runs shared the machine (load average {_span([r['load_average'] for r in q['runs']], '', 0)}). The "
            f"quick runs took {_span([r['make_wall_seconds'] for r in runs['quick']], ' s')} of wall time, summary "
            f"and charts included (searchsweep {_span([r['searchsweep_seconds'] for r in runs['quick']], ' s')} of "
            f"it, {_span([r['waiting_seconds'] for r in runs['quick']], ' s')} of that waiting for an unshared "
            f"core); the full runs {_span([r['make_wall_seconds'] for r in runs['full']], ' s', 0)}. Per case, each "
            f"contender's median over the floor's moved between a quick and a full run by a median of "
            f"{_span([p['median_abs_deviation_pct'] for p in q['pairs']], '%')} (the pairs' medians), and the "
            f"fastest contender of a text, needle and kind was the same in "
            f"{pct([p['same_fastest_share'] for p in q['pairs']])} of them; two full runs differed from each other "
            f"by {_span([p['median_abs_deviation_pct'] for p in q['full_against_full']], '%')} and agreed on the "
            f"fastest in {pct([p['same_fastest_share'] for p in q['full_against_full']])}. The quick runs marked "
            f"{pct(q['noisy_share']['quick'])} of the cases noisy, the full runs {pct(q['noisy_share']['full'])}."]


def sweep_context(root):
    record, runs = sweep_runs(root)
    return runs[0][0]["context"], f"the first run of {{link}}, {record['machine']}", SWEEP_RECORD


VARIANT_RECORD = "results/libc-variant-masked-2026-12-25.json"


def gen_libc_masked(root, doc):
    """The variant glibc gives with features masked, from its record."""
    record = read_json(root, VARIANT_RECORD)
    return [f"With `GLIBC_TUNABLES={record['tunables']}` on {record['machine']} ({record_link(VARIANT_RECORD, doc)}):",
            "", f"    strstr variant: {record['strstr variant']}"]


GENERATORS = {
    "libc-variant-masked": gen_libc_masked,
    "context-caches": quoted(sweep_context, ["cache sizes", "size rule"]),
    "context-refusals": quoted(sweep_context, ["skipped BoyerMoore/found/n1/256", "skipped InstrCi_m0/found/n1/256"]),
    "context-quadratic": quoted(sweep_context, ["skipped finstr/adv_pair/n256/1048576"]),
    "steadiness": gen_steadiness,
    "pace-moves": gen_pace_moves,
    "repetitions": gen_repetitions,
    "placements": gen_placements,
    "quick-mode-short": gen_quick_mode_short,
    "quick-mode": gen_quick_mode,
    "sweep-time": gen_sweep_time,
    "sweep-time-table": gen_sweep_time_table,
    "sweep-closing": gen_sweep_closing,
    "ranking-sample": gen_ranking_sample,
    "sweep-progress": gen_sweep_progress,
    "sweep-console": gen_sweep_console,
    "contenders": gen_contenders,
    "libc-variant": gen_libc_variant,
    "refusals": gen_refusals,
}
