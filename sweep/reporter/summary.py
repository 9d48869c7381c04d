"""The sweep's summary in Markdown (sweep.md):
  - the ranking of the contenders over all cases, per kind of search and per
    group of texts (ranking.py);
  - the leaderboard on the benchmark's own call (the plan/ cases);
  - a leaderboard per text at one size (64 KiB for the synthetic families
    when the run has it, else the largest), every needle;
  - a table per text and needle: for every size, the fastest exact and the
    fastest case-folding contender, and every contender's median cycles per
    byte with its ratio to the fastest of its kind and to the floor (strlen
    over the same text).
Every-occurrence cases get tables of their own beside the first occurrence's.
"""
from . import rules
from .ranking import SCOPES, rank
from .tables import EXACT, FOLDING, arrange, sizename


def num(x):
    if x >= 100:
        return f"{x:.0f}"
    if x >= 10:
        return f"{x:.1f}"
    if x >= 1:
        return f"{x:.2f}"
    return f"{x:.3f}"


def times(x):
    return (f"{x:.2f}" if x < 10 else f"{x:.0f}") + "×"


def summary(results, source):
    out = []
    figured, failed = results.figured(), results.failed()
    noisy = sum(1 for c in figured if c.noisy)
    out += ["# searchsweep summary", "",
            f"From `{source}`: {len(figured)} cases with a figure, {noisy} marked noisy "
            f"(coefficient of variation of `per_floor`, or of cycles/call without it, over {rules.NOISY_VARIATION:.0%}), "
            f"{len(failed)} failed.",
            "Figures are medians over the repetitions, in core cycles per byte of text (c/B) unless said otherwise;",
            "`×best` is the ratio to the fastest contender of its kind (exact or case-folding) on the same text and needle,",
            "`×floor` the ratio to `floor_strlen`, glibc's strlen over the same text (reading it once, searching nothing), "
            "timed in pairs with it (`per_floor`) where the case has that.",
            "Case-folding contenders are marked `(uc)` (needle with a-z raised to A-Z) or `(lc)` (needle as in the text).",
            "Searchers and patterns of the prebuilt and production contenders are built once per case, outside the timed loop."]
    if any(c.parsed.every for c in results.cases.values()):
        out.append("Every-occurrence cases (`/all`) count every match of the needle through the whole text, "
                   "each search starting just past the previous match.")
    if failed:
        out += ["", "Failed cases:", ""]
        out += [f"- {c.name}: {c.error}" for c in failed]
    out += ranking_section(results, bool(failed))
    out += plan_section(results)
    texts, names = arrange(results)
    out += leaderboards_section(results, texts, names)
    for text in names:
        out += text_section(results, texts, text)
    return "\n".join(out) + "\n"


def ranking_section(results, any_failed):
    out = ["", "## Ranking", "",
           "Each contender's median cycles per call over the fastest contender's in the same case (the same text, "
           "needle, size and kind of search: everything in the case's name after the contender), as the geometric "
           "mean over the cases it ran: 1.00× means it won every one. `cases` is how many it ran, `won` how many of "
           "them it was the fastest in, `skipped` how many its contract refused"
           + (", `failed` how many failed validation" if any_failed else "")
           + ": those are not in its figure. Exact and case-folding contenders take different needles, so each is "
           "measured against its own kind; the floor (searching nothing) and the benchmark's own calls (`plan/`) "
           "are not ranked. `worst` is the case where its ratio is largest."]
    shown = []  # (title, standings) of the tables written
    for title, belongs in SCOPES:
        standings, ncases = rank(results, belongs)
        if not standings:
            continue
        # A scope that holds the same cases as one above (a run with one
        # kind of search or one group of texts) is named, not repeated.
        same = [t for t, other in shown if _same(other, standings)]
        if same:
            out += ["", f"### {title}: the same cases as {same[0]}"]
            continue
        shown.append((title, standings))
        out += ["", f"### {title} ({ncases} case{'' if ncases == 1 else 's'})", ""]
        head = "| rank | contender | kind | ×fastest | cases | won | skipped |"
        rule = "|---:|---|---|---:|---:|---:|---:|"
        if any_failed:
            head += " failed |"
            rule += "---:|"
        out += [head + " worst |", rule + "---|"]
        for place, s in enumerate(standings, 1):
            worst = s.worst
            line = (f"| {place if s.score is not None else ''} | {s.contender} | {s.kind} | "
                    f"{times(s.score) if s.score is not None else '-'} | {s.cases} | {s.won} | {s.skipped} |")
            if any_failed:
                line += f" {s.failed} |"
            line += f" {worst[0]} {times(worst[1])} |" if worst else " - |"
            out.append(line)
    return out


def _same(a, b):
    def cases(standings):
        return {(s.contender, s.skipped, s.failed, tuple(s.ratios)) for s in standings}
    return cases(a) == cases(b)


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


def leaderboards_section(results, texts, names):
    out = []
    for name in names:
        for every in (False, True):
            text = texts.get((name, every))
            if text is None or not text.needles:
                continue
            size, sort_needle = text.reference_size(), text.sort_needle()
            if not out:
                out += ["", "## Leaderboards"]
            needles = text.sorted_needles()
            out += ["", f"### {_title(text, every)}, {sizename(size)}: c/B (×floor), by the needle {sort_needle}", "",
                    "| rank | contender |" + "".join(f" {n} |" for n in needles),
                    "|---:|---|" + "---:|" * len(needles)]
            floor = text.floor.get(size)
            if floor:
                out.append(f"| | **floor_strlen** |" + f" {num(floor)} |" * len(needles))
            rows = []
            for needle in needles:
                for row in text.rows.get(needle, []):
                    if row not in rows and any((n, row, size) in text.figure for n in needles):
                        rows.append(row)

            def key(row):
                own = text.figure.get((sort_needle, row, size))
                if own is not None:
                    return (0, own)
                return (1, min(text.figure[(n, row, size)] for n in needles if (n, row, size) in text.figure))

            rows.sort(key=key)
            for place, row in enumerate(rows, 1):
                cells = []
                for needle in needles:
                    x = text.figure.get((needle, row, size))
                    to_floor = text.floor_ratio(needle, row, size)
                    cells.append(" - |" if x is None else f" {num(x)} ({times(to_floor) if to_floor else '-'}) |")
                out.append(f"| {place} | {row} |" + "".join(cells))
    return out


def text_section(results, texts, name):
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
            out += ["", f"### {_title(text, every)}, {needle}: c/B ×best ×floor", "",
                    "| contender |" + "".join(f" {sizename(s)} |" for s in sizes),
                    "|---|" + "---|" * len(sizes)]
            for which in (EXACT, FOLDING):
                cells = []
                for s in sizes:
                    best = text.fastest.get((needle, s, which))
                    cells.append(f" **{best[0]}** {num(best[1])} |" if best else " - |")
                out.append(f"| **fastest {which}** |" + "".join(cells))
            out.append("| floor_strlen |" + "".join(f" {num(text.floor[s])} |" if s in text.floor else " - |"
                                                     for s in sizes))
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
                    x = text.figure.get((needle, row, s))
                    if x is None:
                        cells.append(" |")
                        continue
                    to_floor = text.floor_ratio(needle, row, s)
                    cells.append(f" {num(x)} {times(x / text.fastest[(needle, s, which)][1])} "
                                 f"{times(to_floor) if to_floor else ''} |")
                out.append(f"| {row} |" + "".join(cells))
    return out
