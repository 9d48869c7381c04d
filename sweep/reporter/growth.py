"""The worst set's growth table (searchsweep --sweep_set=worst): each
contender's cost per byte on every worst shape at every needle length, and
how much it grows from the shortest needle to the longest on the shape where
the longest costs it most. A search whose candidates verify byte by byte
grows with the needle's length; a linear one stays flat.

The table is built from figures alone ({contender: {shape: {length: c/B}}}),
so that the summary and a record of a run (docs/worst-case.md) print the
same table."""

from . import rules, sweepfile

# The worst shapes in the order the sweep defines them (sweep/inputs/
# WorstShapes.h); another adversarial family of a run follows, by name.
SHAPES = ("adv_forward", "adv_pair", "adv_shift", "adv_period")
# The set whose summary holds the table, as the run's context names it.
WORST_SET = "worst"


def figures(results):
    """The first-occurrence figures of the run's adversarial families whose
    needles are named by length, at one size (the leaderboards' size when
    the run has it, else its largest): ({contender: {shape: {length: c/B}}},
    the size), without the floor. A case that failed or was refused has no
    figure."""
    cases = []
    for c in results.figured():
        n = c.parsed
        if (not n.parsed or n.every or n.contender == rules.FLOOR_CONTENDER
                or results.text_group(n.text) != rules.ADVERSARIAL):
            continue
        length = sweepfile.needle_length(n.needle)
        if length is not None:
            cases.append((n, length, c.per_byte))
    sizes = {n.size for n, _, _ in cases}
    if not sizes:
        return {}, None
    size = rules.LEADERBOARD_SIZE if rules.LEADERBOARD_SIZE in sizes else max(sizes)
    out = {}
    for n, length, per_byte in cases:
        if n.size == size:
            out.setdefault(n.contender, {}).setdefault(n.text, {})[length] = per_byte
    return out, size


def _shape_order(shape):
    return (SHAPES.index(shape), "") if shape in SHAPES else (len(SHAPES), shape)


def growth(by_shape):
    """(ratio, shape, longest, shortest): on the shape whose figure at the
    longest needle this contender ran is the highest, that figure over the
    one at the shortest; None with fewer than two lengths on every shape."""
    best = None
    for shape in sorted(by_shape, key=_shape_order):
        lengths = sorted(by_shape[shape])
        if len(lengths) < 2:
            continue
        longest, shortest = lengths[-1], lengths[0]
        key = (longest, by_shape[shape][longest])
        if best is None or key > best[0]:
            best = (key, (by_shape[shape][longest] / by_shape[shape][shortest], shape, longest, shortest))
    return best[1] if best else None


def table(figs, kinds, number):
    """The table's lines: a row per contender (its kind from `kinds`), its
    cycles per byte under each shape and needle length (`number` formats
    them; "-" where it has no figure: a case refused or failed), and its
    growth. Rows from the largest growth down."""
    shapes = sorted({s for by_shape in figs.values() for s in by_shape}, key=_shape_order)
    lengths = sorted({m for by_shape in figs.values() for by_length in by_shape.values() for m in by_length})
    if not shapes or len(lengths) < 2:
        return []
    head = ["contender", "kind"] + [f"{s} n{m}" for s in shapes for m in lengths] + \
        [f"growth n{lengths[-1]}/n{lengths[0]}"]
    lines = ["| " + " | ".join(head) + " |", "|---|---|" + "---:|" * (len(head) - 2)]

    def key(contender):
        g = growth(figs[contender])
        return (-(g[0] if g else 0.0), contender)

    for contender in sorted(figs, key=key):
        by_shape = figs[contender]
        cells = [number(by_shape[s][m]) if m in by_shape.get(s, {}) else "-" for s in shapes for m in lengths]
        g = growth(by_shape)
        if g is None:
            grown = "-"
        else:
            ratio, shape, longest, shortest = g
            span = "" if (longest, shortest) == (lengths[-1], lengths[0]) else f" n{longest}/n{shortest}"
            grown = f"{number(ratio)}×{span} ({shape})"
        lines.append("| " + " | ".join([contender, kinds.get(contender, "?")] + cells + [grown]) + " |")
    return lines


def growth_section(results, number):
    """The summary's section for the worst set: the table with its words;
    nothing for another set."""
    if results.sweep.set != WORST_SET:
        return []
    figs, size = figures(results)
    lines = table(figs, {c: results.kind(c) for c in figs}, number)
    if not lines:
        return []
    return ["", "## Growth with the needle's length", "",
            f"Cycles per byte of the {size}-byte text on each worst shape, by needle length; the last column is "
            "the growth from the shortest needle to the longest on the shape where the longest costs the "
            "contender most (with the lengths, where it did not run the longest: a case it refused or failed "
            "is `-`). A search whose candidates verify byte by byte grows about as the needle does; a linear "
            "one stays near 1×.", ""] + lines
