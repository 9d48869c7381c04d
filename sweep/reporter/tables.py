"""The sweep's figures arranged by text, kind of search, needle and size,
as the summary's tables and the charts read them.

A row is a contender, or a case-folding contender with its needle's suffix
("InstrCi (uc)"); its figures are median cycles per byte. Each text has its
floor (the floor kind's figure at each size) and, per needle and size, the
fastest exact and the fastest case-folding row. A row's ratio to the floor
is its per_floor where the case has one (timed in pairs with the floor),
else its figure over the floor's.
"""
from . import rules

EXACT, FOLDING = "exact", "folding"


def sizename(size):
    if size >= 1048576:
        return f"{size / 1048576:g} MiB"
    if size >= 1024:
        return f"{size / 1024:g} KiB"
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
        self.floor = {}        # size -> the floor's cycles/B
        self.per_floor = {}    # (base needle, row, size) -> per_floor, where measured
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

    def floor_ratio(self, needle, row, size):
        """The row's ratio to the floor: its per_floor, else its figure over
        the floor's at that size; None without either."""
        measured = self.per_floor.get((needle, row, size))
        if measured is not None:
            return measured
        figure, floor = self.figure.get((needle, row, size)), self.floor.get(size)
        return figure / floor if figure is not None and floor else None

    def has_column(self, needle, size):
        return (needle, size, EXACT) in self.fastest or (needle, size, FOLDING) in self.fastest


def arrange(results):
    """{(text, every): Text} for every parsed case with a figure, and the
    texts' order: synthetic families first (in their usual order), then real
    texts as they came, the user's file last."""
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
            floors.setdefault((name.text, name.size), case.per_byte)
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
        if case.per_floor is not None:
            text.per_floor[(base, row, name.size)] = case.per_floor
        text.sizes.add(name.size)
        which = (base, name.size, FOLDING if suffix else EXACT)
        if which not in text.fastest or case.per_byte < text.fastest[which][1]:
            text.fastest[which] = (row, case.per_byte)
    for text in texts.values():
        text.needles = results.needle_order(text.name, text.needles)
    # The floor reads the text once whatever is asked: an every-occurrence
    # table without a floor of its own takes the first occurrence's.
    for text in texts.values():
        for (name, size), figure in floors.items():
            if name == text.name:
                text.floor.setdefault(size, figure)
    group_order = {rules.SYNTHETIC: 0, rules.REAL: 1, rules.FILE: 2}
    names = []
    for text, _ in texts:
        if text not in names:
            names.append(text)
    came = {t: i for i, t in enumerate(names)}
    names.sort(key=lambda t: (group_order[results.text_group(t)],
                              rules.SYNTHETIC_TEXTS.index(t) if t in rules.SYNTHETIC_TEXTS else len(rules.SYNTHETIC_TEXTS),
                              came[t]))
    return texts, names
