"""The sweep's figures arranged by text, kind of search, needle and size,
as the summary's tables and the charts read them.

A row is a contender, or a case-folding contender with its needle's suffix
("InstrCi (uc)"); its figures are cycles per byte (each case's lowest repetition). Each text has its
floor (the floor kind's figure at each size) and, per needle and size, the
fastest exact and the fastest case-folding row.
"""
import re

from . import rules
from .glyphs import drawable

EXACT, FOLDING = "exact", "folding"


def count_shown(count):
    """A count as a whole number (3604220, never 3.60422e+06); a count that
    is not whole as it is."""
    return str(int(count)) if float(count).is_integer() else f"{count}"


def sizename(size):
    """A size in the largest whole unit it reaches, to at most two decimals
    (none from 100 on): 65536 -> 64 KiB, 11274289 -> 10.75 MiB, 19968 -> 19.5 KiB."""
    for unit, name in ((1073741824, "GiB"), (1048576, "MiB"), (1024, "KiB")):
        if size >= unit:
            value = size / unit
            shown = f"{value:.0f}" if value >= 100 else f"{value:.2f}".rstrip("0").rstrip(".")
            return f"{shown} {name}"
    return f"{size} B"


class Text:
    """One text's figures, for one kind of search (first or every occurrence)."""

    def __init__(self, name, every):
        self.name = name
        self.every = every
        self.needles = []      # base needles in the results' needle order
        self.sizes = set()
        self.rows = {}         # base needle -> [row] in the file's order
        self.folding = {}      # row -> True for a case-folding row
        self.contender = {}    # row -> contender
        self.figure = {}       # (base needle, row, size) -> cycles/B
        self.cases = {}        # (base needle, row, size) -> the Case
        self.needle = {}       # (base needle, row) -> the needle's name in the row's cases
        self.floor = {}        # size -> the floor's cycles/B
        self.floor_cases = {}  # size -> the floor's Case
        self.fastest = {}      # (base needle, size, EXACT|FOLDING) -> (row, cycles/B)

    def sorted_needles(self):
        return list(self.needles)

    def sorted_sizes(self):
        return sorted(self.sizes)

    def reference_size(self):
        """The size the leaderboards and the needle chart are read at."""
        if rules.LEADERBOARD_SIZE in self.sizes:
            return rules.LEADERBOARD_SIZE
        return max(self.sizes) if self.sizes else None

    def sort_needle(self):
        needles = self.sorted_needles()
        if rules.LEADERBOARD_NEEDLE in needles:
            return rules.LEADERBOARD_NEEDLE
        return needles[0] if needles else None

    def has_column(self, needle, size):
        return (needle, size, EXACT) in self.fastest or (needle, size, FOLDING) in self.fastest


def arrange(results):
    """{(text, every): Text} for every parsed case with a figure, and the
    texts' order: synthetic families first (in their usual order), then real
    texts by genre (rules.GENRES) and as they came, the user's file last."""
    texts = {}
    floors = {}
    for case in results.figured():
        name = case.parsed
        if not name.parsed:
            continue
        key = (name.text, name.every)
        text = texts.get(key)
        if text is None:
            text = texts[key] = Text(name.text, name.every)
        if results.kind(name.contender) == rules.FLOOR:
            text.floor.setdefault(name.size, case.per_byte)
            text.floor_cases.setdefault(name.size, case)
            floors.setdefault((name.text, name.size), case)
            continue
        base, suffix = name.base_needle, None
        if name.folding:
            suffix = name.needle[len(base):]
        row = f"{name.contender} ({suffix})" if suffix else name.contender
        if base not in text.needles:
            text.needles.append(base)
        rows = text.rows.setdefault(base, [])
        if row not in rows:
            rows.append(row)
        text.folding[row] = suffix is not None
        text.contender[row] = name.contender
        text.figure[(base, row, name.size)] = case.per_byte
        text.cases[(base, row, name.size)] = case
        text.needle[(base, row)] = name.needle
        text.sizes.add(name.size)
        which = (base, name.size, FOLDING if suffix else EXACT)
        if which not in text.fastest or case.per_byte < text.fastest[which][1]:
            text.fastest[which] = (row, case.per_byte)
    for text in texts.values():
        text.needles = results.needle_order(text.name, text.needles)
    # The floor reads the text once whatever is asked: an every-occurrence
    # table without a floor of its own takes the first occurrence's.
    for text in texts.values():
        for (name, size), case in floors.items():
            if name == text.name:
                text.floor.setdefault(size, case.per_byte)
                text.floor_cases.setdefault(size, case)
    group_order = {rules.SYNTHETIC: 0, rules.ADVERSARIAL: 1, rules.REAL: 2, rules.FILE: 3}
    names = []
    for text, _ in texts:
        if text not in names:
            names.append(text)
    came = {t: i for i, t in enumerate(names)}
    genres = [g for g, _ in rules.GENRES]

    def genre_order(t):
        genre = results.genre(t)
        return genres.index(genre) if genre in genres else len(genres)
    names.sort(key=lambda t: (group_order[results.text_group(t)],
                              rules.SYNTHETIC_TEXTS.index(t) if t in rules.SYNTHETIC_TEXTS else len(rules.SYNTHETIC_TEXTS),
                              genre_order(t), came[t]))
    return texts, names


def needle_shown(results, text, needle, size, chart=False):
    """A needle's bytes in their display form, cut past rules.NEEDLE_SHOWN
    characters (never inside an escape) with an ellipsis; None when the run
    does not record them. For a chart, characters past rules.CHART_CHARACTERS
    (the scripts a chart's default font draws: Latin, Greek, Cyrillic) that
    no installed font has a glyph for (glyphs.drawable) are written \\uXXXX:
    such a glyph would be drawn as an empty box."""
    shown = results.needle_display(text, needle, size)
    if shown is None:
        return None
    if chart:
        shown = "".join(c if drawable(c) else f"\\u{ord(c):04x}" for c in shown)
    if len(shown) <= rules.NEEDLE_SHOWN:
        return shown
    cut = shown[: rules.NEEDLE_SHOWN - 1]
    cut = re.sub(r"\\(x[0-9a-f]?|u[0-9a-f]{0,3})?$", "", cut)
    return cut + "…"
