"""Two sweeps compared case by case: for every case both hold with a figure,
the median cycles per byte of the second against the first. Two figures
agree when the larger is at most the tolerance above the smaller, whichever
file it is in; the worst cases are those furthest apart by that measure, and
each is printed as second / first - 1, so that a case that got slower in the
second file shows a plus sign.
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
    a = {c.name: c for c in first.figured()}
    b = {c.name: c for c in second.figured()}
    shared = [n for n in a if n in b]
    if not shared:
        lines.append("no case with a figure in both files")
        return lines, 1
    apart = {}
    for n in shared:
        ratio = b[n].per_byte / a[n].per_byte
        apart[n] = (max(ratio, 1 / ratio) - 1, ratio)
    within = sum(1 for d, _ in apart.values() if d <= tolerance)
    lines.append(f"{len(shared)} shared cases, {within} ({100 * within / len(shared):.1f}%) agree within "
                 f"{100 * tolerance:g}% (median cycles/B)")
    if worst > 0:
        lines.append(f"worst {worst} (second / first - 1; first, second cycles/B; cv first, second):")
        for n in sorted(shared, key=lambda n: (-apart[n][0], n))[:worst]:
            lines.append(f"  {100 * (apart[n][1] - 1):+7.1f}%  {n:<40} {a[n].per_byte:10.4g} {b[n].per_byte:10.4g}"
                         f"   {_cv(a[n])} {_cv(b[n])}")
    return lines, 0


def _cv(case):
    """The variation as a percentage, '-' for a case without repetitions."""
    return f"{100 * case.cv:5.1f}%" if case.cv >= 0 else "     -"
