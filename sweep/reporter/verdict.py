"""The verdict that opens the summary: per kind of text (a real text's
genre, the user's file, the synthetic families apart), the fastest exact and
the fastest case-folding search for first-occurrence and every-occurrence
work.

Each line is read off one ranking (ranking.py) of one scope and match class:
the fastest is, of the contenders that ran every case of it, the one fastest
in most of those cases among them (Ranking.by_wins), its margins the
geometric mean of the per-case ratios to it of the runner-up and of the best
library or prebuilt searcher (over the cases both ran, which is every case
unless that searcher skipped some, and then says so). A runner-up whose
margin is within tie_bar is tied with it, and named; the routine to call is
the dispatching routine whose form won, where the run records one
("dispatch ROUTINE"). The
cases column links to that ranking's table. Below the table: what each
contender named there cannot take (the refusals the sweep recorded for it),
which of its figures there are below the floor, and where its folding rule
counts other than ASCII folding does.
"""
from collections import Counter

from . import rules
from .flags import BELOW, differing, suspicious
from .ranking import genre_scopes, rank
from .results import Name


def slug(heading):
    """The anchor a Markdown renderer gives a heading (GitHub's rule:
    lower case, punctuation dropped, spaces to hyphens)."""
    out = []
    for ch in heading.lower():
        if ch.isalnum() or ch in "-_":
            out.append(ch)
        elif ch == " ":
            out.append("-")
    return "".join(out)


def ranking_heading(title, folding, ncases):
    return f"### {title}, {'case-folding' if folding else 'exact'} ({ncases} case{'' if ncases == 1 else 's'})"


def times(x):
    return (f"{x:.2f}" if x < 10 else f"{x:.0f}") + "×"


def _rule(results, contender):
    rule = results.rule(contender)
    return rules.RULE_WORDS.get(rule, rule)


def verdict_lines(results):
    """The verdict's lines ([] when the run has no ranked case)."""
    out = []
    flagged = differing(results)
    # In the file's order, so that the case a line names first is the same in
    # every run of the reporter (a set's order changes with the hash seed).
    suspects = [name for name, (what, _) in suspicious(results).items() if what == BELOW]
    by_genre = {}
    for genre, title, every, belongs in genre_scopes(results):
        by_genre.setdefault(genre, []).append((title, every, belongs))
    titles = dict(rules.GENRES)
    for genre, scopes in by_genre.items():
        rows, named, left_out = [], [], 0
        for folding in (False, True):
            for title, every, belongs in scopes:
                ranking = rank(results, belongs, folding)
                if not ranking:
                    continue
                heading = ranking_heading(title, folding, len(ranking.cases))
                rows.append(_row(results, ranking, folding, every, heading))
                if ranking.full:
                    winner, _, _, tied = leaders(ranking)
                    for s in [winner] + [t for t, _, _ in tied]:
                        if s.contender not in named:
                            named.append(s.contender)
                left_out += ranking.same_as_exact
        if not rows:
            continue
        texts = sorted({c.parsed.text for c in results.cases.values()
                        if c.parsed.parsed and results.genre(c.parsed.text) == genre
                        and results.text_group(c.parsed.text) != rules.ADVERSARIAL})
        out += ["", f"### {titles.get(genre, genre.capitalize())}: {', '.join(_shown(results, t) for t in texts)}", "",
                "| search | fastest | won | ×fastest | ahead of the runner-up | ahead of the best library or "
                "prebuilt searcher | call | cases |",
                "|---|---|---:|---:|---|---|---|---:|"]
        out += rows
        out.append("")
        out += [f"- {line}" for line in _limits(results, named, genre, flagged, suspects)]
        if left_out:
            out.append(f"- {left_out} case-folding case{'' if left_out == 1 else 's'} here "
                       f"{'is' if left_out == 1 else 'are'} in no ranking: {'its' if left_out == 1 else 'their'} "
                       "needle holds no ASCII letter, and case-folding is ASCII-only (A-Z with a-z), so folded it "
                       "is the exact needle and the case asks the exact search's question.")
    if not out:
        return []
    return ["", "## Verdict", "",
            "The fastest search per kind of text: exact and case-folding apart, for the first occurrence and for "
            "every one. Among the contenders that ran every case of its ranking (linked in `cases`; the others "
            "are ranked beside them in a table of their own), the fastest is the one fastest in the most of those "
            "cases (`won`: counted among them alone), equal counts going to the lower `×fastest`: its geometric "
            "mean of its cycles per call over the fastest contender's in each case (1.00×: it won them all). A "
            "margin is the geometric mean of how many times slower the other is over the same cases. Where the "
            "runner-up's margin (or a later one's) is within what two runs of one case may differ by "
            f"({rules.COMPARE_TOLERANCE:.0%}), or within the median spread of the two contenders' figures where "
            "that is wider, the row says tie and names each contender within it. `call` names the routine to "
            "call: where the fastest is a form of a routine that picks its form on the processor it runs on, "
            "that routine, with the form it calls on this machine (and that form's margin where it is not the "
            "fastest)."] + out


def _shown(results, text):
    """A text as the verdict's heading names it: the user's file by its path,
    any other by its name."""
    path = results.file_path_display() if results.text_group(text) == rules.FILE else None
    return f"`{path}`" if path else text


def tie_bar(ranking, contenders):
    """The margin the run cannot tell from nothing between these contenders:
    what two runs of one case may differ by and still agree
    (rules.COMPARE_TOLERANCE), or the median spread of their figures over the
    ranking's cases where that is wider."""
    spread = ranking.spread(set(contenders))
    return max(rules.COMPARE_TOLERANCE, spread if spread is not None else 0)


def leaders(ranking):
    """(winner, wins, others, tied) by the verdict's rule: the winner the
    full table's contender fastest in most cases among them (then the lower
    ×fastest: Ranking.by_wins), `others` the rest closest first by their
    margin over it (the geometric mean of their per-case ratios to it) as
    [(Standing, margin)], and `tied` those of them whose margin is within
    tie_bar, as [(Standing, margin, bar)]."""
    order, wins = ranking.by_wins()
    winner = order[0]
    others = []
    for other in order[1:]:
        margin, _ = ranking.margin(winner.contender, other.contender)
        if margin is not None:
            others.append((other, margin))
    others.sort(key=lambda x: (x[1], x[0].contender))
    tied = []
    for other, margin in others:
        bar = tie_bar(ranking, (winner.contender, other.contender))
        if margin <= 1 + bar:
            tied.append((other, margin, bar))
    return winner, wins, others, tied


def dispatched(results, contender):
    """(routine, form) when the contender is a form of a routine that the run
    records dispatching ("dispatch ROUTINE": the form it calls here), its
    name the routine's, an underscore and the width; else None."""
    for routine, form in results.dispatch.items():
        if isinstance(form, str):
            if contender.startswith(routine + "_") and form.startswith(routine + "_"):
                return routine, form
    return None


def _call(results, ranking, winner, tied):
    """The routine to call for this row: the dispatching routine where the
    winner is one of its forms, with the form it calls here and, where that
    is not the winner, its margin; else the winner itself."""
    found = dispatched(results, winner.contender)
    if found is None:
        return f"`{winner.contender}`"
    routine, form = found
    if form == winner.contender:
        return f"`{routine}` (calls {form} here)"
    margin, _ = ranking.margin(winner.contender, form)
    if margin is None:
        return f"`{routine}` (calls {form} here, which did not run every case)"
    among = " (in the tie)" if form in {s.contender for s, _, _ in tied} else ""
    return f"`{routine}` (calls {form} here{among}: {times(margin)})"


def _row(results, ranking, folding, every, heading):
    work = "every occurrence" if every else "first occurrence"
    what = f"{'case-folding' if folding else 'exact'}, {work}"
    link = f"[{len(ranking.cases)}](#{slug(heading[4:])})"
    if not ranking.full:
        return f"| {what} | none ran every case | | | | | | {link} |"
    winner, wins, others, tied = leaders(ranking)
    ncases = len(ranking.figures)

    def named(s):
        return f"**{s.contender}**" + (f" ({_rule(results, s.contender)})" if folding else "")
    name = named(winner)
    won = f"{wins[winner.contender]} of {ncases}"
    if tied:
        name = "tie: " + ", ".join([name] + [named(s) for s, _, _ in tied])
        won = ", ".join([f"{wins[winner.contender]}"] + [f"{wins[s.contender]}" for s, _, _ in tied]) + f" of {ncases}"
    if others:
        second, ratio = others[0]
        runner = f"{times(ratio)} ({second.contender})"
        if tied and ratio < 1 and times(ratio) != times(1):
            runner += ": faster over these cases, fastest in fewer of them: a tie"
        elif tied:
            runner += f": within the {tied[0][2]:.0%} the run cannot separate, a tie"
    else:
        runner = "no other ran every case"
    if winner.kind in (rules.LIBRARY, rules.PREBUILT):
        library = f"it is one ({winner.kind})"
    else:
        library = "none ran here"
        others = [s for s in ranking.full[1:] if s.kind in (rules.LIBRARY, rules.PREBUILT)]
        if others:
            best = min(others, key=lambda s: (ranking.margin(winner.contender, s.contender)[0], s.contender))
            ratio, _ = ranking.margin(winner.contender, best.contender)
            library = f"{times(ratio)} ({best.contender}, {best.kind})"
        else:
            partial = []
            for s in ranking.partial:
                if s.kind in (rules.LIBRARY, rules.PREBUILT) and s.ratios:
                    ratio, shared = ranking.margin(winner.contender, s.contender)
                    if ratio is not None:
                        partial.append((ratio, s.contender, s.kind, shared))
            if partial:
                ratio, contender, kind, shared = min(partial)
                library = (f"{times(ratio)} ({contender}, {kind}; over the {shared} of {len(ranking.cases)} "
                           f"cases it ran)")
    return (f"| {what} | {name} | {won} | {times(winner.score)} | {runner} | {library} | "
            f"{_call(results, ranking, winner, tied)} | {link} |")


def _limits(results, contenders, genre, flagged, suspects):
    """A line per contender named: the refusals the sweep recorded for it
    (every text), and its cases on this kind of text whose count or first
    match differs from ASCII folding's; nothing for a contender with none of
    these."""
    lines = []
    for contender in contenders:
        reasons = Counter()
        texts = {}
        for name, reason in results.skipped.items():
            n = Name(name)
            if n.parsed and n.contender == contender:
                reasons[reason] += 1
                texts.setdefault(reason, set()).add(n.text)
        if reasons:
            said = "; ".join(f"{reason} ({count} case{'' if count == 1 else 's'}: {', '.join(sorted(texts[reason]))})"
                             for reason, count in reasons.most_common())
            line = f"`{contender}` cannot take: {said}."
        else:
            line = f"`{contender}`:"
        checks = [name for name in suspects if Name(name).contender == contender
                  and results.genre(Name(name).text) == genre]
        if checks:
            line += (f" {len(checks)} of its figures here {'is' if len(checks) == 1 else 'are'} below the floor "
                     f"(see Figures to check: {checks[0]}{' and others' if len(checks) > 1 else ''}).")
        own = [name for name in flagged if Name(name).contender == contender
               and results.genre(Name(name).text) == genre]
        if own:
            line += (f" In {len(own)} case{'' if len(own) == 1 else 's'} here it answers another question: "
                     f"{flagged[own[0]]} ({own[0]}{' and others' if len(own) > 1 else ''}).")
        if line != f"`{contender}`:":
            lines.append(line)
    return lines
