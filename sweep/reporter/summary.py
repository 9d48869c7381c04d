"""The sweep's summary in Markdown (sweep.md):
  - the verdict: per kind of text, the fastest exact and case-folding search
    for first and every occurrence, with its margins (verdict.py);
  - the figures to check: cases below the floor, noisy floors, folding
    counts that differ from ASCII folding's (flags.py);
  - the rankings behind the verdict, exact and case-folding apart, over all
    cases, per kind of search and per kind of text (ranking.py);
  - in the worst set, each contender's growth with the needle's length
    (growth.py);
  - the leaderboard on the benchmark's own call (the plan/ cases);
  - a leaderboard per text at one size (64 KiB for the synthetic families
    when the run has it, else the largest), exact and case-folding apart,
    ranked by the geometric mean of ×best over the needles;
  - a table per text and needle: the needle's bytes and count at every
    size, the fastest exact and the fastest case-folding contender, and
    every contender's cycles per byte with its ratio to the fastest
    of its kind and to the floor (strlen over the same text).
Every-occurrence cases get tables of their own beside the first occurrence's.
"""
import math

from . import rules
from .flags import ADVICE, BELOW, EARLY_ADVICE, differing, early, floor_ratio, suspicious
from .folding import folds_nothing, unfolded_note
from .growth import growth_section
from .ranking import SCOPES, WORST_SCOPE, genre_scopes, geomean, rank, worst_cases
from .results import Name, split_needle
from .tables import EXACT, FOLDING, arrange, count_shown, needle_shown, sizename
from .verdict import ranking_heading, times, verdict_lines

# Marks beside a figure: below the floor or on a noisy floor; a folding
# count or first match that differs from ASCII folding's.
SUSPECT, DIFFERS = "⚠", "≠"
# How many lines each list of figures to check shows before "and N more".
LISTED = 25


def num(x):
    """Three significant figures, never an exponent: 0.000123, 0.0456, 1.23, 45.6, 789."""
    if x >= 100:
        return f"{x:.0f}"
    if x >= 10:
        return f"{x:.1f}"
    if x >= 1:
        return f"{x:.2f}"
    if x <= 0:
        return "0"
    return f"{x:.{max(3, 2 - math.floor(math.log10(x)))}f}"


def code(text):
    """Markdown code span for a table cell: a fence longer than any run of
    backticks inside, the cell separator escaped."""
    longest, run = 0, 0
    for ch in text:
        run = run + 1 if ch == "`" else 0
        longest = max(longest, run)
    fence = "`" * (longest + 1)
    pad = " " if text.startswith("`") or text.endswith("`") else ""
    return f"{fence}{pad}{text}{pad}{fence}".replace("|", "\\|")


def needle_cell(results, text, needle, size, every=None):
    """'rare `Bahá'í` (1)': name, bytes where recorded, the exact count where the run counted."""
    shown = needle_shown(results, text, needle, size)
    count = _count(results, text, needle, size)
    return (needle + (f" {code(shown)}" if shown is not None else "")
            + (f" ({count_shown(count)})" if count is not None else ""))


def summary(results, source, other=None):
    """The summary of `results`; `other`, the same file read by its other
    figure (results.py), names the rankings that figure would change."""
    out = []
    figured, failed = results.figured(), results.failed()
    groups = {results.text_group(c.parsed.text) for c in figured if c.parsed.parsed}
    words = []
    if groups & set(rules.MADE):
        words.append(f"on the synthetic families `(uc)` is the needle with {rules.RAISED_WORDS} and `(lc)` "
                     f"the needle as in the text")
    if groups & {rules.REAL, rules.FILE}:
        words.append(f"on the real texts and your file `(uc)` is the needle with {rules.SWAPPED_WORDS}, "
                     f"so that every letter differs from the text's")
    out += ["# searchsweep summary", "",
            f"From `{source}`: {len(figured)} cases with a figure, {noise_words(results, figured)}, "
            f"{len(failed)} failed.",
            "Figures are each case's lowest repetition, in core cycles per byte of text (c/B) unless said otherwise;",
            "`×best` is the ratio to the fastest contender of its kind (exact or case-folding) on the same text and needle,",
            "`×floor` the case's cost per byte it had to read (up to its first match's end, or the whole text) over "
            "`floor_strlen`'s per byte, glibc's strlen over the same text (reading it once, searching nothing), "
            "from `per_floor` where the case has that: its lowest repetition over the floor's pace on the same text, "
            "timed beside every case of the run."]
    out.append(figure_words(results))
    if words:
        out.append("Case-folding contenders are marked with their needle's suffix: " + "; ".join(words) + ".")
    out.append("Searchers and patterns of the prebuilt contenders are built once per case, "
               "outside the timed loop.")
    if any(c.parsed.every for c in results.cases.values()):
        out.append("Every-occurrence cases (`/all`) count every match of the needle through the whole text, "
                   "each search starting just past the previous match.")
    if failed:
        out += ["", "Failed cases:", ""]
        out += [f"- {c.name}: {c.error}" for c in failed]
    flags, differs = suspicious(results), differing(results)
    out += verdict_lines(results)
    out += figure_changes_section(results, other)
    out += flags_section(results, flags, differs)
    out += skipped_section(results)
    out += ranking_section(results, bool(failed))
    out += worst_inputs_section(results, bool(failed))
    out += growth_section(results, num)
    out += plan_section(results)
    texts, names = arrange(results)
    out += leaderboards_section(results, texts, names, flags, differs)
    for text in names:
        out += text_section(results, texts, text, flags, differs)
    return "\n".join(out) + "\n"


def figure_words(results):
    """Which of the cases' two figures the summary's rankings, verdict,
    tables and charts use."""
    if len(results.figures) == 1:
        return (f"Every figure is {rules.FIGURE_WORDS[rules.REPEATED]}: this file holds no one-off figure "
                "(written by a searchsweep that times none).")
    shown = rules.REPEATED if results.figure == rules.ONE_OFF else rules.ONE_OFF
    return (f"Every figure is {rules.FIGURE_WORDS[results.figure]}; `--figure={shown}` gives "
            f"{rules.FIGURE_WORDS[shown].split(' (')[0]}.")


def ranking_order(results):
    """[(title, folding, ranking)] of every ranking the summary shows: the
    scopes over all texts, each kind of text, and the worst inputs."""
    scopes = [(title, belongs, False) for title, belongs in SCOPES]
    scopes += [(title, belongs, False) for _, title, _, belongs in genre_scopes(results)]
    scopes.append((WORST_SCOPE[0], WORST_SCOPE[1], True))
    out = []
    for title, belongs, adversarial in scopes:
        for folding in (False, True):
            ranking = rank(results, belongs, folding, adversarial=adversarial)
            if ranking.full:
                out.append((title, folding, ranking))
    return out


def _lead(ranking):
    """'A, ahead of B by 1.23×' for a ranking's full table (one contender: 'A alone')."""
    first = ranking.full[0]
    if len(ranking.full) < 2:
        return f"{first.contender} alone"
    return f"{first.contender}, ahead of {ranking.full[1].contender} by {times(ranking.full[1].score / first.score)}"


def figure_changes(results, other):
    """One line per ranking whose winner or order differs between `results`
    and `other` (the same file by its other figure), with both figures'
    margins; rankings of a scope only one of them holds are left out."""
    theirs = {(title, folding): ranking for title, folding, ranking in ranking_order(other)}
    lines = []
    for title, folding, ranking in ranking_order(results):
        them = theirs.get((title, folding))
        if them is None:
            continue
        mine = [s.contender for s in ranking.full]
        their = [s.contender for s in them.full]
        if mine == their:
            continue
        what = "winner" if mine[0] != their[0] else "order"
        place = next((i for i, (a, b) in enumerate(zip(mine, their)) if a != b), min(len(mine), len(their)))
        line = (f"- {title}, {'case-folding' if folding else 'exact'}: the {what} changes"
                + (f" from place {place + 1}" if what == "order" else "")
                + f": {results.figure} {_lead(ranking)}; {other.figure} {_lead(them)}")
        if what == "order":
            line += (f" ({results.figure} " + ", ".join(mine[place:place + 3]) + f"; {other.figure} "
                     + ", ".join(their[place:place + 3]) + ")")
        lines.append(line + ".")
    return lines


def figure_changes_section(results, other):
    """The rankings the other figure would change, or that none would."""
    if other is None or other.figure == results.figure:
        return []
    lines = figure_changes(results, other)
    out = ["", f"## {results.figure.capitalize()} against {other.figure}", ""]
    if not lines:
        return out + [f"No ranking's winner or order changes when the cases are read by the {other.figure} "
                      "figure instead."]
    return out + [f"Rankings whose winner or order changes when the cases are read by the {other.figure} figure "
                  "instead (each figure's margin: the second's ×fastest over the winner's):", ""] + lines


def noise_words(results, figured):
    """What the run could say of noise: the cases marked noisy, estimated from
    how many repetitions, or that it could not measure it (one repetition
    has no second to confirm it)."""
    measured = [c for c in figured if c.spread >= 0]
    if figured and not measured:
        return "noise not measured (one repetition per case has no second to confirm it)"
    noisy = sum(1 for c in measured if c.noisy)
    counts = sorted({c.repetitions for c in measured if c.repetitions})
    over = ""
    if counts:
        over = f", estimated from {counts[0]}" + (f" to {counts[-1]}" if len(counts) > 1 else "") + " repetitions per case"
    words = f"{noisy} marked noisy (repetitions over {rules.NOISY_VARIATION:.0%} apart{over})"
    if results.quick:
        words += " in a quick run (--sweep_quick: short repetitions, so more of them noisy)"
    if len(measured) < len(figured):
        words += f", {len(figured) - len(measured)} with one repetition and no noise estimate"
    return words


def console_lines(results):
    """What the console says after the summary is written: how many figures
    to check, and what to do (nothing when there are none)."""
    flags = suspicious(results)
    below = sum(1 for what, _ in flags.values() if what == BELOW)
    floors = len(flags) - below
    if not flags:
        return []
    return [f"report.py: {below} case{'' if below == 1 else 's'} below the floor, {floors} noisy "
            f"floor{'' if floors == 1 else 's'} {SUSPECT}: see \"Figures to check\" in the summary. "
            + _advice(results, flags)]


def _advice(results, flags):
    """The rerun advice where a rerun may change the figures, and the early
    matches' cause where some are below the floor for that."""
    early_ones = [n for n, (what, _) in flags.items() if what == BELOW and early(results, n)]
    words = []
    if len(early_ones) < len(flags):
        words.append(ADVICE)
    if early_ones:
        words.append(f"{len(early_ones)} of the cases below the floor matched early. " + EARLY_ADVICE)
    return " ".join(words)


def flags_section(results, flags, differs):
    if not flags and not differs:
        return []
    out = ["", "## Figures to check"]
    if flags:
        below = [(n, line) for n, (what, line) in flags.items() if what == BELOW]
        floors = [(n, line) for n, (what, line) in flags.items() if what != BELOW]
        out += ["", f"{SUSPECT} {len(below)} case{'' if len(below) == 1 else 's'} below the floor and "
                    f"{len(floors)} noisy floor{'' if len(floors) == 1 else 's'}, marked {SUSPECT} in the tables. "
                    + _advice(results, flags), ""]
        out += _listed(floors + below)
    if differs:
        out += ["", f"{DIFFERS} {len(differs)} case-folding case{'' if len(differs) == 1 else 's'} whose count or "
                    f"first match differs from ASCII folding's on the same needle, marked {DIFFERS} in the tables: "
                    "its rule also matches bytes that ASCII folding keeps apart, so its figure answers another "
                    "question than the others in its row.", ""]
        out += _listed(list(differs.items()))
    return out


def skipped_section(results):
    """Every reason the sweep gave for a case it did not run (the context's
    "skipped NAME"), with the contenders it held for and how many cases."""
    reasons = {}
    for name, reason in results.skipped.items():
        n = Name(name)
        contender = n.contender if (n.parsed or n.plan) else name
        reasons.setdefault(str(reason), {}).setdefault(contender, 0)
        reasons[str(reason)][contender] += 1
    if not reasons:
        return []
    total = len(results.skipped)
    out = ["", "## Skipped cases", "",
           f"{total} case{'' if total == 1 else 's'} the sweep did not run, by the reason it gave (each contender "
           "with how many of its cases):", ""]
    for reason, contenders in sorted(reasons.items(), key=lambda r: (-sum(r[1].values()), r[0])):
        named = ", ".join(f"`{c}` ({k})" for c, k in sorted(contenders.items()))
        out.append(f"- {reason}: {named}")
    return out


def _no_floor(results, text, sizes):
    """Why the text has no floor at any of these sizes: the sweep's reason
    for skipping the floor's case there, or that the run has none."""
    for name, reason in results.skipped.items():
        n = Name(name)
        if n.parsed and n.text == text and n.size in sizes and results.kind(n.contender) == rules.FLOOR:
            return f"No floor here, so no ×floor: the floor's case was skipped ({reason})."
    return "No floor here, so no ×floor: the run has no floor case on this text at this size."


def _listed(items):
    lines = [f"- {name}: {line}" for name, line in items[:LISTED]]
    if len(items) > LISTED:
        lines.append(f"- and {len(items) - LISTED} more")
    return lines


def ranking_section(results, any_failed):
    out = ["", "## Ranking", "",
           "Each contender's cycles per call over the fastest contender's in the same case (the same text, "
           "needle, size and kind of search: everything in the case's name after the contender), as the geometric "
           "mean over the cases: 1.00× means it won every one. Exact and case-folding contenders are ranked apart "
           "(`match` names the folding rule). The first table of a scope holds the contenders that ran every one "
           "of its cases; a contender that did not (`skipped`: its contract refused them"
           + (", `failed`: they failed validation" if any_failed else "")
           + ", `not run`: the sweep does not run it there) is scored over the cases it ran, in a second table, "
           "beside the first table's leader over the same cases. `won` is how many cases it was the fastest in, "
           "`worst` the case where its ratio is largest. The floor (searching nothing) and the benchmark's own "
           "calls (`plan/`) are not ranked."]
    scopes = [(title, belongs) for title, belongs in SCOPES]
    scopes += [(title, belongs) for _, title, _, belongs in genre_scopes(results)]
    generic = len(SCOPES)
    tables = []
    for i, (title, belongs) in enumerate(scopes):
        for folding in (False, True):
            ranking = rank(results, belongs, folding)
            if ranking:
                tables.append((i, title, folding, ranking))
    for i, title, folding, ranking in tables:
        # A scope over all texts that holds the same cases as another (a
        # run with one kind of search or of text) is named, not repeated;
        # the kinds of text are always written, since the verdict links them.
        if i < generic:
            same = [(t, f) for j, t, f, r in sorted(tables, key=lambda x: x[0] < generic)
                    if (j >= generic or j < i) and f == folding and r.cases == ranking.cases]
            if same:
                out += ["", f"### {title}, {'case-folding' if folding else 'exact'}: the same cases as "
                            f"{same[0][0]}, {'case-folding' if same[0][1] else 'exact'}"]
                continue
        out += ["", ranking_heading(title, folding, len(ranking.cases))]
        out += _standings_table(results, ranking, folding, any_failed)
    return out


def worst_inputs_section(results, any_failed):
    """The scope "Worst inputs": the adversarial families ranked on their
    own, as the scopes above are, exact and case-folding apart; then each
    contender's worst case among them."""
    title, belongs = WORST_SCOPE
    tables = [(folding, rank(results, belongs, folding, adversarial=True)) for folding in (False, True)]
    tables = [(folding, ranking) for folding, ranking in tables if ranking]
    if not tables:
        return []
    families = sorted({c.parsed.text for c in results.cases.values()
                       if c.parsed.parsed and results.text_group(c.parsed.text) == rules.ADVERSARIAL},
                      key=lambda t: (t not in rules.SYNTHETIC_TEXTS, t))
    out = ["", f"### {title}: the adversarial families", "",
           "The adversarial families (" + ", ".join(f"`{f}`" for f in families) + "), each built against one "
           "technique (their sections below say which), are left out of every scope above and ranked here on "
           "their own, in the same way. A case a contender refused (`skipped`: a quadratic search capped where "
           "its worst case would take too long, a library's pattern limit) is in none of its figures."]
    for folding, ranking in tables:
        out += ["", ranking_heading(title, folding, len(ranking.cases))]
        out += _standings_table(results, ranking, folding, any_failed)
    worst = worst_cases(results)
    refused = {}
    for name in results.skipped:
        n = Name(name)
        if n.parsed and results.text_group(n.text) == rules.ADVERSARIAL:
            refused[n.contender] = refused.get(n.contender, 0) + 1
    order = sorted(worst, key=lambda c: (worst[c].ratio, c))
    out += ["", f"#### {title}: each contender's worst case", "",
            "Its largest ratio to the floor (cycles per call over `floor_strlen`'s on the same text and size) "
            "among these cases, and where it is: the family, the needle (its length in bytes; `nNatP` in the "
            "position classes' families, the odd byte at P from 0, with its class) and the text size; "
            "`refused` counts the cases it did not run, which may hold a worse one.", "",
            "| contender | kind | worst ×floor | family | needle | size | refused |",
            "|---|---|---:|---|---|---:|---:|"]
    for contender in order:
        w = worst[contender]
        place = results.classes.get(w.name.base_needle)
        needle = f"{w.name.needle} ({place})" if isinstance(place, str) and place else w.name.needle
        out.append(f"| {contender} | {results.kind(contender)} | {times(w.ratio)} | {w.name.text} | "
                   f"{needle} | {sizename(w.name.size)} | {refused.get(contender, 0)} |")
    return out


def _standings_table(results, ranking, folding, any_failed):
    out = []
    match = " match |" if folding else ""
    if ranking.full:
        out += ["", "| rank | contender | kind |" + match + " ×fastest | won | worst |",
                "|---:|---|---|" + ("---|" if folding else "") + "---:|---:|---|"]
        for place, s in enumerate(ranking.full, 1):
            out.append(f"| {place} | {s.contender} | {s.kind} |" + (f" {_rule(results, s)} |" if folding else "")
                       + f" {times(s.score)} | {s.won} | {_worst(s)} |")
    if ranking.partial:
        leader = ranking.full[0].contender if ranking.full else None
        out += ["", "Ran only some of these cases:" if ranking.full else "No contender ran every case:", "",
                "| contender | kind |" + match + " ×fastest | cases | "
                + (f"{leader} on them | " if leader else "")
                + "skipped | " + ("failed | " if any_failed else "") + "not run | worst |",
                "|---|---|" + ("---|" if folding else "") + "---:|---:|" + ("---:|" if leader else "")
                + "---:|" + ("---:|" if any_failed else "") + "---:|---|"]
        for s in ranking.partial:
            score = times(s.score) if s.score is not None else "-"
            line = (f"| {s.contender} | {s.kind} |" + (f" {_rule(results, s)} |" if folding else "")
                    + f" {score} | {s.cases} |")
            if leader:
                line += f" {times(s.leader[1]) if s.leader else '-'} |"
            line += f" {s.skipped} |"
            if any_failed:
                line += f" {s.failed} |"
            line += f" {s.missing - s.skipped - s.failed} | {_worst(s)} |"
            out.append(line)
    return out


def _rule(results, standing):
    return rules.RULE_WORDS.get(standing.rule, standing.rule)


def _worst(s):
    worst = s.worst
    return f"{worst[0]} {times(worst[1])}" if worst else "-"


def plan_section(results):
    plan = [c for c in results.figured() if c.parsed.plan and c.per_call is not None]
    if not plan:
        return []
    out = ["", "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)", "",
           "Core cycles per call, and time-stamp ticks per call (the unit of searchbench's report; at whatever clock the core ran).",
           "`wings`, or `Wings` for the case-folding contenders; `_L` rows take searchbench's long patterns.", "",
           "| rank | case | cycles/call | ticks/call | ×best | ×floor |", "|---:|---|---:|---:|---:|---:|"]
    plan.sort(key=lambda c: c.per_call)
    floors = [c for c in plan if results.kind(c.parsed.contender) == rules.FLOOR]
    searches = [c for c in plan if results.kind(c.parsed.contender) != rules.FLOOR]
    floor = floors[0].per_call if floors else None
    best = searches[0].per_call if searches else None
    place = 0
    for c in plan:
        ticks = f"{c.ticks:.0f}" if c.ticks is not None else "-"
        if c in floors:
            out.append(f"| | **{c.parsed.contender}** | {c.per_call:.0f} | {ticks} | | 1× |")
            continue
        place += 1
        to_floor = c.per_floor if c.per_floor is not None else c.per_call / floor if floor else None
        out.append(f"| {place} | {c.parsed.contender} | {c.per_call:.0f} | {ticks} | {times(c.per_call / best)} | "
                   f"{times(to_floor) if to_floor else '-'} |")
    return out


def _title(text, every):
    return f"{text.name}, every occurrence" if every else text.name


def _floor_cell(results, text, case, size, flags):
    """'1.23×', marked when the case is below the floor; '' without a floor
    (a noisy floor is marked in its own row)."""
    ratio = floor_ratio(results, case, text.floor_cases.get(size))
    if ratio is None:
        return ""
    return f"{times(ratio)}{SUSPECT if case.name in flags else ''}"


def leaderboards_section(results, texts, names, flags, differs):
    out = []
    for name in names:
        for every in (False, True):
            text = texts.get((name, every))
            if text is None or not text.needles:
                continue
            size = text.reference_size()
            needles = [n for n in text.sorted_needles() if any((n, r, size) in text.figure
                                                              for r in text.rows.get(n, []))]
            if not needles:
                continue
            if not out:
                out += ["", "## Leaderboards", "",
                        "Per text at one size, exact and case-folding apart: every needle's c/B and ×floor, ranked by "
                        "`×best`, the geometric mean over the needles of each one's ratio to the fastest of its kind "
                        "on that needle. A row without every needle comes after those with all, its mean over the "
                        "needles it has (`k of n`)."]
            floor = text.floor.get(size)
            for which in (EXACT, FOLDING):
                rows = []
                for needle in needles:
                    for row in text.rows.get(needle, []):
                        if (row not in rows and (text.folding[row] == (which == FOLDING))
                                and any((n, row, size) in text.figure for n in needles)):
                            rows.append(row)
                if not rows:
                    continue
                heading = (f"### {_title(text, every)}, {sizename(size)}, "
                           f"{'case-folding' if which == FOLDING else 'exact'}: c/B" + (" (×floor)" if floor else ""))
                cells = []
                for needle in needles:
                    own = next((text.needle[(needle, r)] for r in rows if (needle, r) in text.needle), needle)
                    cells.append(needle_cell(results, name, own, size))
                out += ["", heading] + ([] if floor else ["", _no_floor(results, name, {size})])
                exact_ones = [n for n in needles if which == FOLDING and folds_nothing(results, name, n + rules.FOLDING_SUFFIXES[0], size)]
                if exact_ones:
                    out += ["", "Case-folding is ASCII-only (A-Z with a-z): " + ", ".join(exact_ones)
                            + f" {'holds' if len(exact_ones) == 1 else 'hold'} no ASCII letter, so folded "
                            f"{'it is' if len(exact_ones) == 1 else 'they are'} the exact needle and "
                            f"{'its column asks' if len(exact_ones) == 1 else 'their columns ask'} the exact "
                            "search's question."]
                out += ["", "| rank | contender | ×best |" + "".join(f" {c} |" for c in cells),
                        "|---:|---|---:|" + "---:|" * len(needles)]
                if floor:
                    mark = SUSPECT if text.floor_cases[size].name in flags else ""
                    out.append("| | **floor_strlen** | |" + f" {num(floor)}{mark} |" * len(needles))

                def ratios(row):
                    got = []
                    for needle in needles:
                        x = text.figure.get((needle, row, size))
                        best = text.fastest.get((needle, size, which))
                        if x is not None and best:
                            got.append(x / best[1])
                    return got

                def key(row):
                    got = ratios(row)
                    return (len(needles) - len(got), geomean(got) or 0, row)

                rows.sort(key=key)
                for place, row in enumerate(rows, 1):
                    got = ratios(row)
                    mean = times(geomean(got)) + ("" if len(got) == len(needles) else f" ({len(got)} of {len(needles)})")
                    cells = []
                    for needle in needles:
                        case = text.cases.get((needle, row, size))
                        if case is None:
                            cells.append(" - |")
                            continue
                        ratio = _floor_cell(results, text, case, size, flags)
                        mark = DIFFERS if case.name in differs else ""
                        cells.append(f" {num(case.per_byte)}{mark}" + (f" ({ratio})" if ratio else "") + " |")
                    out.append(f"| {place} | {row} | {mean} |" + "".join(cells))
    return out


def text_section(results, texts, name, flags, differs):
    out = ["", f"## {name}"]
    note = results.text_note(name)
    if note:
        out += ["", note]
    for every in (False, True):
        text = texts.get((name, every))
        if text is None:
            continue
        reference = text.reference_size()
        for needle in text.sorted_needles():
            sizes = [s for s in text.sorted_sizes() if text.has_column(needle, s)]
            floored = any(s in text.floor for s in sizes)
            out += ["", f"### {_title(text, every)}, {needle}: c/B ×best" + (" ×floor" if floored else "")]
            notes = [] if floored else [_no_floor(results, name, set(sizes))]
            unfolded = {unfolded_note(results, name, needle, s) for s in sizes} - {""}
            notes += sorted(unfolded)[:1]
            for note in notes:
                out += ["", note]
            out += ["", "| contender |" + "".join(f" {sizename(s)} |" for s in sizes),
                    "|---|" + "---|" * len(sizes)]
            out.append("| **needle** |" + "".join(f" {_needle_at(results, name, needle, s)} |" for s in sizes))
            for which in (EXACT, FOLDING):
                cells = []
                for s in sizes:
                    best = text.fastest.get((needle, s, which))
                    cells.append(f" **{best[0]}** {num(best[1])} |" if best else " - |")
                out.append(f"| **fastest {which}** |" + "".join(cells))
            if floored:
                out.append("| floor_strlen |" + "".join(
                    f" {num(text.floor[s])}{SUSPECT if text.floor_cases[s].name in flags else ''} |"
                    if s in text.floor else " - |" for s in sizes))
            rows = text.rows.get(needle, [])

            def key(row):
                if (needle, row, reference) in text.figure:
                    return (text.folding[row], 0, text.figure[(needle, row, reference)])
                own = [s for s in text.sorted_sizes() if (needle, row, s) in text.figure]
                if own:
                    return (text.folding[row], 1, text.figure[(needle, row, own[0])])
                return (text.folding[row], 2, 0)

            for row in sorted(rows, key=key):
                which = FOLDING if text.folding[row] else EXACT
                cells = []
                for s in sizes:
                    case = text.cases.get((needle, row, s))
                    if case is None:
                        cells.append(" |")
                        continue
                    mark = DIFFERS if case.name in differs else ""
                    cell = (f"{num(case.per_byte)}{mark} {times(case.per_byte / text.fastest[(needle, s, which)][1])} "
                            f"{_floor_cell(results, text, case, s, flags)}")
                    cells.append(f" {cell.rstrip()} |")
                label = row
                if text.folding[row]:
                    label += f" [{rules.RULE_WORDS.get(results.rule(text.contender[row]), results.rule(text.contender[row]))}]"
                out.append(f"| {label} |" + "".join(cells))
    return out


def _needle_at(results, text, needle, size):
    """The needle's bytes and exact count at one size ('-' when not recorded)."""
    shown = needle_shown(results, text, needle, size)
    count = _count(results, text, needle, size)
    parts = ([code(shown)] if shown is not None else []) + ([f"{count_shown(count)}×"] if count is not None else [])
    return " ".join(parts) if parts else "-"


def _count(results, text, needle, size):
    """The needle's count in the text: the exact contenders' for an exact
    needle, the ASCII-folding ones' for a folding needle (where the run has
    them; else any contender's)."""
    rule = rules.REFERENCE_FOLDING if split_needle(needle)[1] else rules.EXACT
    count = results.occurrences(text, needle, size, rule)
    return count if count is not None else results.occurrences(text, needle, size)
