"""The verdict that opens the summary: per kind of text (a real text's
genre, the user's file, the synthetic families apart), the fastest exact and
the fastest case-folding search for first-occurrence and every-occurrence
work.

Each line is read off one ranking (ranking.py) of one scope and match class:
the fastest is the first of the contenders that ran every case of it, its
margins the geometric mean of the per-case ratios to it of the runner-up and
of the best library or prebuilt searcher (over the cases both ran, which
is every case unless that searcher skipped some, and then says so). The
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
    suspects = {name for name, (what, _) in suspicious(results).items() if what == BELOW}
    by_genre = {}
    for genre, title, every, belongs in genre_scopes(results):
        by_genre.setdefault(genre, []).append((title, every, belongs))
    titles = dict(rules.GENRES)
    for genre, scopes in by_genre.items():
        rows, named = [], []
        for folding in (False, True):
            for title, every, belongs in scopes:
                ranking = rank(results, belongs, folding)
                if not ranking:
                    continue
                heading = ranking_heading(title, folding, len(ranking.cases))
                rows.append(_row(results, ranking, folding, every, heading))
                if ranking.full and ranking.full[0].contender not in named:
                    named.append(ranking.full[0].contender)
        if not rows:
            continue
        texts = sorted({c.parsed.text for c in results.cases.values()
                        if c.parsed.parsed and results.genre(c.parsed.text) == genre
                        and results.text_group(c.parsed.text) != rules.ADVERSARIAL})
        out += ["", f"### {titles.get(genre, genre.capitalize())}: {', '.join(_shown(results, t) for t in texts)}", "",
                "| search | fastest | ×fastest | ahead of the runner-up | ahead of the best library or prebuilt "
                "searcher | cases |",
                "|---|---|---:|---|---|---:|"]
        out += rows
        out.append("")
        out += [f"- {line}" for line in _limits(results, named, genre, flagged, suspects)]
    if not out:
        return []
    return ["", "## Verdict", "",
            "The fastest search per kind of text: exact and case-folding apart, for the first occurrence and for "
            "every one. `×fastest` is its geometric mean, over the cases of its ranking (linked in `cases`), of its "
            "cycles per call over the fastest contender's in each case (1.00×: it won them all); a margin is how "
            "many times slower the other is over the same cases. Only contenders that ran every case of a "
            "ranking can be named fastest; the others are ranked beside it in a table of their own."] + out


def _shown(results, text):
    """A text as the verdict's heading names it: the user's file by its path
    (from the context's "text file" line, "file PATH N bytes; ..."), any other
    by its name."""
    value = results.context.get(f"text {text}") if results.text_group(text) == rules.FILE else None
    words = value.split(" bytes;")[0].split() if isinstance(value, str) else []
    return f"`{' '.join(words[1:-1])}`" if len(words) >= 3 and words[0] == "file" else text


def _row(results, ranking, folding, every, heading):
    work = "every occurrence" if every else "first occurrence"
    what = f"{'case-folding' if folding else 'exact'}, {work}"
    link = f"[{len(ranking.cases)}](#{slug(heading[4:])})"
    if not ranking.full:
        return f"| {what} | none ran every case | | | | {link} |"
    winner = ranking.full[0]
    name = f"**{winner.contender}**" + (f" ({_rule(results, winner.contender)})" if folding else "")
    if len(ranking.full) > 1:
        second = ranking.full[1]
        ratio, _ = ranking.margin(winner.contender, second.contender)
        runner = f"{times(ratio)} ({second.contender})"
    else:
        runner = "no other ran every case"
    if winner.kind in (rules.LIBRARY, rules.PREBUILT):
        library = f"it is one ({winner.kind})"
    else:
        library = "none ran here"
        others = [s for s in ranking.full[1:] if s.kind in (rules.LIBRARY, rules.PREBUILT)]
        if others:
            best = others[0]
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
    return f"| {what} | {name} | {times(winner.score)} | {runner} | {library} | {link} |"


def _limits(results, contenders, genre, flagged, suspects):
    """A line per contender named: the refusals the sweep recorded for it
    (every text), and its cases on this kind of text whose count or first
    match differs from ASCII folding's."""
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
            line = f"`{contender}`: no case of this run was refused to it."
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
        lines.append(line)
    return lines
