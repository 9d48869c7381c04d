"""Two sweeps compared case by case: for every case both hold with a figure,
per_floor (the lowest repetition over the floor's pace on the same text) of
the second against the first where both files have it, else the lowest
repetition's cycles per byte. Two figures agree when the larger is at most the tolerance above
the smaller, whichever file it is in; the worst cases are those furthest
apart by that measure, and each is printed as second / first - 1, so that a
case that got slower in the second file shows a plus sign. The agreement in
cycles per byte alone follows, for what the host did to both runs.

Two runs compare only when they searched the same bytes: a text both runs
name whose SHA-256 differs between them, or a needle both name whose bytes
differ ("needle TEXT/SIZE/NAME"), makes them
different runs of different inputs (different_inputs), and the comparison is
refused.
"""
from . import rules


def compare(first, second, worst=rules.COMPARE_WORST, tolerance=rules.COMPARE_TOLERANCE):
    """(lines, status): status 1 when no case has a figure in both files."""
    lines = []
    for label, results in (("first: ", first), ("second:", second)):
        n = len(results.cases)
        noisy = sum(1 for c in results.cases.values() if c.noisy)
        share = 100 * noisy / n if n else 0
        lines.append(f"{label} {results.source}: {n} cases, {noisy} noisy ({share:.1f}%), "
                     f"{len(results.failed())} failed")
    agreed = agreement(first, second, tolerance)
    if agreed is None:
        lines.append("no case with a figure in both files")
        return lines, 1
    a, b, shared, paired, apart = agreed.first, agreed.second, agreed.shared, agreed.paired, agreed.apart
    lines.append(f"{len(shared)} shared cases, {agreed.within} ({agreed.share:.1f}%) agree within "
                 f"{100 * tolerance:g}% (per_floor; cycles/B on the {len(shared) - len(paired)} without)")
    lines.append(f"{len(shared)} shared cases, {agreed.within_cycles} ({agreed.share_cycles:.1f}%) agree within "
                 f"{100 * tolerance:g}% in cycles/B alone")
    lines += _pace_lines(first, second, tolerance)
    if worst > 0:
        lines.append(f"worst {worst} (second / first - 1; first, second per_floor or cycles/B; spread first, second):")
        for n in sorted(shared, key=lambda n: (-apart[n][0], n))[:worst]:
            unit = rules.FLOOR_COUNTER if n in paired else "c/B"
            first_figure = a[n].per_floor if n in paired else a[n].per_byte
            second_figure = b[n].per_floor if n in paired else b[n].per_byte
            lines.append(f"  {100 * (apart[n][1] - 1):+7.1f}%  {n:<40} {first_figure:10.4g} {second_figure:10.4g} "
                         f"{unit:<9}   {_spread(a[n])} {_spread(b[n])}")
    return lines, 0


class Agreement:
    """How far two sweeps agree case by case: the cases both hold with a
    figure (shared, in the first file's order), those of them with a
    per_floor in both (paired), each one's (distance, second / first) by
    per_floor where paired, else cycles/B (apart), and the counts and
    percentages of shared cases within the tolerance by that figure (within,
    share) and by cycles/B alone (within_cycles, share_cycles)."""

    def __init__(self, first, second, shared, paired, apart, cycles, tolerance):
        self.first, self.second, self.shared, self.paired, self.apart = first, second, shared, paired, apart
        self.within = sum(1 for n in shared if apart[n][0] <= tolerance)
        self.within_cycles = sum(1 for n in shared if cycles[n][0] <= tolerance)
        self.share = 100 * self.within / len(shared)
        self.share_cycles = 100 * self.within_cycles / len(shared)


def agreement(first, second, tolerance=rules.COMPARE_TOLERANCE):
    """The Agreement of two Results, or None when no case has a figure in
    both."""
    a = {c.name: c for c in first.figured()}
    b = {c.name: c for c in second.figured()}
    shared = [n for n in a if n in b]
    if not shared:
        return None

    def apart_by(figure):
        out = {}
        for n in shared:
            ratio = figure(b[n]) / figure(a[n])
            out[n] = (max(ratio, 1 / ratio) - 1, ratio)
        return out

    paired = {n for n in shared if a[n].per_floor is not None and b[n].per_floor is not None}
    apart = apart_by(lambda c: c.per_floor if c.name in paired else c.per_byte)
    cycles = apart_by(lambda c: c.per_byte)
    return Agreement(a, b, shared, paired, apart, cycles, tolerance)


def _pace_lines(first, second, tolerance, shown=6):
    """A line on the texts whose floor's pace moved past the tolerance
    between the runs: every per_floor on such a text moves with it, while
    the searches' cycles need not."""
    shared = [k for k in first.paces if k in second.paces]
    if not shared:
        return []
    moved = {k: second.paces[k] / first.paces[k] for k in shared}
    apart = sorted((k for k in shared if max(moved[k], 1 / moved[k]) - 1 > tolerance),
                   key=lambda k: -max(moved[k], 1 / moved[k]))
    line = (f"the floor's pace moved by more than {100 * tolerance:g}% on {len(apart)} of {len(shared)} texts "
            "(every per_floor on them moves with it)")
    if apart:
        named = [f"{k[0]}/{k[1]} {100 * (moved[k] - 1):+.1f}%" if k[1] is not None else
                 f"{k[0]} {100 * (moved[k] - 1):+.1f}%" for k in apart[:shown]]
        line += ": " + ", ".join(named) + (", ..." if len(apart) > shown else "")
    return [line]


def _spread(case):
    """The spread as a percentage, '-' for a case without repetitions."""
    return f"{100 * case.spread:5.1f}%" if case.spread >= 0 else "     -"


def _hashes(results):
    """{text: the SHA-256 of each of its cuts the run read, in order}."""
    return {name: text.hashes for name, text in results.sweep.texts.items() if text.hashes}


def _needle_key(key):
    text, size, needle = key
    return f"needle {text}/{needle}" if size is None else f"needle {text}/{size}/{needle}"


def different_inputs(first, second):
    """Lines naming every text and needle the two runs both name with other
    bytes ([] when none: the runs compare)."""
    lines = []
    a, b = _hashes(first), _hashes(second)
    for text in a:
        if text in b and a[text] != b[text]:
            x, y = next(((x, y) for x, y in zip(a[text], b[text]) if x != y), (a[text][-1], b[text][-1]))
            lines.append(f"text {text}: sha256 {x[:16]}… in {first.source}, {y[:16]}… in {second.source}")
    a, b = first.sweep.needles(), second.sweep.needles()
    for key, value in a.items():
        if key in b and b[key] != value:
            text, size, needle = key
            lines.append(f"{_needle_key(key)}: '{first.sweep.needle_display(text, needle, size)}' in "
                         f"{first.source}, '{second.sweep.needle_display(text, needle, size)}' in {second.source}")
    return lines
