"""The sweep's charts as gnuplot scripts, cycles per byte on a log scale (per
byte a case had to read: up to its first match's end, or the whole text), in
two panels: the exact searches and the case-folding ones (with the needle
raised to upper case, so that every letter must be folded); the floor
(strlen over the same text) in black in both. A case timed in pairs with
the floor is drawn from its per_floor (times the floor's cycles/B, over the
bytes it had to read), so that its place against the floor line is the one
measured in the same moment.

    size_chart    cycles/B against text size, one synthetic family, one needle
    needle_chart  cycles/B against needle length, one family at one size (the
                  found family's and each adversarial family's at 64 KiB)
    class_chart   cycles/B against the odd byte's position, a position
                  classes' family at one size and needle length
    text_chart    cycles/B by needle, one text at its largest size, first or
                  every occurrence
    ladder_chart  cycles/B against text size of one technique's forms by
                  vector width, beside the library's searches and the floor

Lines: solid for this project's routines, dashed for the prebuilt searchers
and patterns, dash-dot for the C and C++ libraries' plain calls (by the kind
the JSON records). Every contender of the run has a colour-and-mark pair of its
own, by its place among the run's contenders by name: the colours go round
first, the mark changes each time they have, so that no two contenders share
a pair and a contender looks the same in every chart of the run.

Needle labels carry the needle's bytes (cut when long) and its count; when
they are many or long they are turned and the bottom margin grows to hold
them.
"""
import math
import re
import unicodedata

from . import rules, sweepfile
from .folding import folds_nothing
from .results import split_needle
from .tables import count_shown, needle_shown, sizename

COLOURS = ("#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b",
           "#e377c2", "#17becf", "#bcbd22", "#7f7f7f", "#000080", "#808000")
SHAPES = (5, 7, 9, 11, 13, 4, 6, 8, 10, 12, 1, 2, 3)
# kind -> (group number for the shape offset, line width, dash type)
STYLE = {rules.LIBRARY: (1, 2, 4), rules.ROUTINE: (2, 2.5, 1), rules.PREBUILT: (3, 2, 2)}
# Needle labels are turned past this many needles or this many characters.
TURN_NEEDLES, TURN_LENGTH = 6, 14
# Past this many they stand upright, so that neighbours never overlap.
UPRIGHT_NEEDLES = 10


def style_places(results):
    """{contender: place} over every contender of the run, by name."""
    names = sorted({c.parsed.contender for c in results.cases.values() if c.parsed.parsed}
                   | results.contenders())
    return {c: i for i, c in enumerate(names)}


def colour_and_mark(place):
    """The colour and point type of the contender at this place: unique
    for fewer than len(COLOURS) * len(SHAPES) contenders."""
    return COLOURS[place % len(COLOURS)], SHAPES[(place // len(COLOURS)) % len(SHAPES)]


def quote(text):
    """A gnuplot single-quoted string: nothing inside is interpreted but the doubled quote."""
    return "'" + str(text).replace("'", "''") + "'"


def tic_label(text):
    """A tic's label as gnuplot reads it, as a format of the tic's value: a
    percent sign doubled, so that it is drawn as one."""
    return str(text).replace("%", "%%")


class Chart:
    """Points per panel and contender; x is numeric (sizes, lengths) or a
    position among categories (needles)."""

    def __init__(self, results):
        self.results = results
        self.panels = {"exact": {}, "folding": {}}
        self.floor = {}  # x -> cycles/B

    def add(self, panel, contender, x, y):
        self.panels[panel].setdefault(contender, {})[x] = y

    def empty(self):
        return not any(self.panels.values())


def per_byte_read(results, case):
    """Cycles per byte the case had to read (up to its first match's end, or
    the whole text): a match in the first bytes is not drawn as a search of
    the whole text. Per byte of text when the label gives no offset."""
    read = results.bytes_read(case)
    if read and case.per_call is not None:
        return case.per_call / read
    return case.per_byte


def _gather(results, keep):
    """A Chart from the first-or-every cases for which keep(name) gives
    (panel or 'floor', x); None drops the case."""
    chart = Chart(results)
    floors = {}  # (text, size) -> the floor's cycles/B, first occurrence's first
    for case in results.figured():
        name = case.parsed
        if name.parsed and results.kind(name.contender) == rules.FLOOR:
            floors.setdefault((name.text, name.size), case.per_byte)
    for case in results.figured():
        name = case.parsed
        if not name.parsed:
            continue
        where = keep(name)
        if where is None:
            continue
        panel, x = where
        if panel == "floor":
            chart.floor[x] = case.per_byte
        else:
            floor = floors.get((name.text, name.size))
            if floor and case.per_floor is not None:
                # per byte it had to read, as per_byte_read gives it
                y = floor * case.per_floor * name.size / (results.bytes_read(case) or name.size)
            else:
                y = per_byte_read(results, case)
            chart.add(panel, name.contender, x, y)
    return chart


def _panel_of(results, name):
    """'floor', 'exact', 'folding' (a needle raised to upper case), or None (the other folding needles)."""
    if results.kind(name.contender) == rules.FLOOR:
        return "floor"
    base, suffix = split_needle(name.needle)
    if suffix is None:
        return "exact"
    return "folding" if suffix == rules.CHART_FOLDING_SUFFIX else None


def size_chart(results, text, needle, out, only=None, what=""):
    """only(contender) -> bool, when given, keeps some contenders (the floor stays)."""
    def keep(name):
        if name.text != text or name.every:
            return None
        panel = _panel_of(results, name)
        if panel is None or (panel != "floor" and name.base_needle != needle):
            return None
        if panel != "floor" and only is not None and not only(name.contender):
            return None
        return panel, name.size
    chart = _gather(results, keep)
    xs = sorted({x for p in chart.panels.values() for c in p.values() for x in c} | set(chart.floor))
    # the needle's bytes when they are the same at every size (the random
    # family's are the text's last bytes, other at each size)
    shown = {needle_shown(results, text, needle, x, chart=True) for x in xs}
    bytes_shown = f' "{shown.pop()}"' if len(shown) == 1 and None not in shown else ""
    length = sweepfile.needle_length(needle)
    headline = (f"{what}{text} family, {needle if length is None else length}-byte needle"
                f"{bytes_shown}: cycles per byte against text size (lowest repetition; lower is faster)")
    return _script(chart, out, headline, xs, [sizename(x) for x in xs], "text size (log scale)", True,
                   floor_points=True)


def ladder_chart(results, out):
    """The ladder's forms, the library's searches and the floor on the found family."""
    def only(contender):
        return contender.startswith(rules.LADDER_PREFIX) or results.kind(contender) == rules.LIBRARY
    return size_chart(results, rules.SYNTHETIC_TEXTS[0], rules.LEADERBOARD_NEEDLE, out, only,
                      f"{rules.LADDER_PREFIX} by vector width against the library, ")


def _one_size(results, text, size, x_of):
    """The chart of one text at one size, first occurrence: each case at
    x_of(its needle without a folding suffix), or left out where that is
    None; the floor at 0."""
    def keep(name):
        if name.text != text or name.every or name.size != size:
            return None
        panel = _panel_of(results, name)
        if panel == "floor":
            return "floor", 0
        x = x_of(name.base_needle) if panel is not None else None
        return None if x is None else (panel, x)
    return _gather(results, keep)


def needle_chart(results, text, size, out):
    chart = _one_size(results, text, size, sweepfile.needle_length)
    headline = (f"{text} family, {sizename(size)} text: cycles per byte against needle length "
                f"(lowest repetition; lower is faster)")
    xs = sorted({x for p in chart.panels.values() for c in p.values() for x in c})
    return _script(chart, out, headline, xs, [str(x) for x in xs], "needle length in bytes (log scale)", True)


def class_chart(results, text, length, size, out):
    """A position classes' family at one size and needle length: cycles per
    byte against the odd byte's position (needles nNatP), each labelled with
    its class as the run names it; None without such cases."""
    chart = _one_size(results, text, size, lambda needle: sweepfile.class_place(needle, length))
    # The positions in order, one place apart on the axis (1, 2, ...): the
    # classes around the middle are a byte apart, the ends far from them.
    positions = sorted({x for p in chart.panels.values() for c in p.values() for x in c})
    place_of = {x: i for i, x in enumerate(positions, 1)}
    for panel in chart.panels.values():
        for c in panel:
            panel[c] = {place_of[x]: y for x, y in panel[c].items()}
    xs = list(range(1, len(positions) + 1))
    labels = []
    for x in positions:
        place = results.classes.get(f"n{length}at{x}")
        labels.append(f"{x} ({place})" if isinstance(place, str) and place else str(x))
    headline = (f"{text} family, {sizename(size)} text, {length}-byte needle: cycles per byte against the odd "
                f"byte's position (lowest repetition; lower is faster)")
    return _script(chart, out, headline, xs, labels, "the odd byte's position in the needle, from 0 (its class)",
                   False)


def class_charts(results, texts, base):
    """[(file, script)]: a class chart per position classes' family, size
    and needle length the run has."""
    out = []
    for text in texts:
        if results.text_group(text) != rules.ADVERSARIAL:
            continue
        found = sorted({(c.parsed.size, m[0]) for c in results.figured()
                        if c.parsed.parsed and c.parsed.text == text and not c.parsed.every
                        and (m := sweepfile.class_needle(c.parsed.base_needle))})
        safe = re.sub(r"[^A-Za-z0-9_.-]", "_", text)
        for size, length in found:
            path = f"{base}-{safe}-n{length}-{sizename(size).replace(' ', '')}.png"
            script = class_chart(results, text, length, size, path)
            if script is not None:
                out.append((path, script))
    return out


def text_chart(results, text, every, out):
    """By needle, at the largest size the text has in this kind of search."""
    sizes = [c.parsed.size for c in results.figured()
             if c.parsed.parsed and c.parsed.text == text and c.parsed.every == every]
    if not sizes:
        return None
    size = max(sizes)
    needles = []

    def keep(name):
        if name.text != text or name.every != every or name.size != size:
            return None
        panel = _panel_of(results, name)
        if panel == "floor":
            return "floor", 0
        if panel is None:
            return None
        if name.base_needle not in needles:
            needles.append(name.base_needle)
        if panel == "folding" and folds_nothing(results, text, name.needle, size):
            same.add(name.base_needle)
            return None
        return panel, needles.index(name.base_needle) + 1
    same = set()
    chart = _gather(results, keep)
    if not chart.floor:
        # the floor reads the text once whatever is asked: without a floor
        # of its own kind, the first occurrence's at the same size
        for case in results.figured():
            n = case.parsed
            if (n.parsed and n.text == text and n.size == size and not n.every
                    and results.kind(n.contender) == rules.FLOOR):
                chart.floor[0] = case.per_byte
                break
    # the needles from the most frequent to the absent: positions follow that order
    order = results.needle_order(text, needles, size)
    moved = {needles.index(n) + 1: order.index(n) + 1 for n in needles}
    for panel in chart.panels.values():
        for c in panel:
            panel[c] = {moved[x]: y for x, y in panel[c].items()}
    kind = "every occurrence" if every else "first occurrence"
    headline = (f"{text}, {sizename(size)}, {kind}: cycles per byte by needle "
                f"(lowest repetition; lower is faster)")
    xs = list(range(1, len(needles) + 1))
    labels = []
    for needle in order:
        count = results.occurrences(text, needle, size, rules.EXACT)
        shown = needle_shown(results, text, needle, size, chart=True)
        labels.append(needle + (f' "{shown}"' if shown is not None else "")
                      + (f" ({count_shown(count)})" if count is not None else ""))
    counted = any(results.occurrences(text, n, size, rules.EXACT) is not None for n in order)
    return _script(chart, out, headline, xs, labels, "needle (occurrences in the text, exact)" if counted else "needle",
                   False, folded=results.case_words(text),
                   note=(f"not drawn: {len(same)} of the {len(needles)} needles, holding no ASCII letter,\\n"
                         "are the exact needles folded (case-folding is ASCII-only)") if same else "")


def _script(chart, out, headline, xs, xlabels, xlabel, logx, floor_points=False, folded=rules.RAISED_WORDS,
            note=""):
    """The gnuplot script, or None when the chart has no figure; `note`, when
    given, is written in the case-folding panel (a double-quoted gnuplot
    string's text: \\n breaks its line)."""
    if chart.empty() or not xs:
        return None
    results = chart.results
    place = style_places(results)
    ys = [y for p in chart.panels.values() for c in p.values() for y in c.values()] + list(chart.floor.values())
    lines = []
    for panel, points in chart.panels.items():
        for i, c in enumerate(sorted(points), 1):
            lines.append(f"${panel}{i} << EOD")
            lines += [f"{x} {points[c][x]!r}" for x in sorted(points[c])]
            lines.append("EOD")
    if floor_points:
        lines.append("$floor << EOD")
        lines += [f"{x} {chart.floor[x]!r}" for x in xs if x in chart.floor]
        lines.append("EOD")
    turn = not logx and (len(xs) > TURN_NEEDLES or max(width(label) for label in xlabels) > TURN_LENGTH)
    lines += ["set terminal pngcairo size 1900,1050 noenhanced font ',12'",
              f"set output {quote(out)}",
              f"set multiplot title {quote(headline)} font ',15'",
              "set logscale " + ("xy" if logx else "y"),
              "set grid xtics ytics mytics lc rgb '#cccccc'",
              f"set ylabel '{chart.results.figure} figure: core cycles per byte read "
              "(to the first match, or all of it; log scale)'",
              "set format y '%g'",
              "set xtics (" + ", ".join(f"{quote(tic_label(l))} {x}" for x, l in zip(xs, xlabels)) + ")"
              + (" rotate by -30" if logx and floor_points else
                 f" rotate by {90 if len(xs) > UPRIGHT_NEEDLES else 35} right" if turn else ""),
              (f"set xrange [{xs[0] / 1.4:g}:{xs[-1] * 1.4:g}]" if logx else f"set xrange [0.5:{len(xs) + 0.5:g}]")]
    low, high = min(ys), max(ys)
    # one vertical scale for both panels, whole decades
    lines += [f"set yrange [{10 ** math.floor(math.log10(low)):g}:{10 ** (math.floor(math.log10(high)) + 1):g}]"]
    upright = len(xs) > UPRIGHT_NEEDLES
    left = _left_margin(xlabels, turn and not upright)
    right_exact, right_folding = _right_margin(chart, "exact", 30), _right_margin(chart, "folding", 20)
    share = _left_share(left, right_exact, right_folding)
    lines += [f"set xlabel {quote(xlabel)}",
              "set key outside right top vertical spacing 1.2 samplen 4 font ',11'",
              f"set lmargin {left}; set rmargin {right_exact}"
              + (f"; set bmargin {3 + math.ceil((0.5 if upright else 0.35) * max(width(label) for label in xlabels))}"
                 if turn else ""),
              f"set size {share:.3f},0.95; set origin 0,0"]
    lines += _plot(chart, "exact", "exact searches", place, floor_points)
    lines += [f"set rmargin {right_folding}",
              f"set size {1 - share:.3f},0.95; set origin {share:.3f},0", "unset ylabel"]
    if note:
        lines.append(f'set label 1 "{note}" at graph 0.5, graph 0.92 center font \',11\'')
    lines += _plot(chart, "folding", f"case-folding searches (needle with {folded})", place, floor_points)
    lines.append("unset multiplot")
    return "\n".join(lines) + "\n"


# A panel's left margin, in characters, where its tic labels stand upright
# or are not turned.
LEFT_MARGIN = 9
# How far left of its tic a label turned by 35 degrees reaches, per character
# (the cosine, and a little for the font's wider letters).
SLANT_REACH = 0.85


def width(label):
    """A label's width in characters: a wide (CJK) character counts two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in label)


def _left_margin(xlabels, slanted):
    """A panel's left margin: wide enough for its first tic label, which a
    turn to the lower left carries left of the frame, to be drawn whole."""
    if not slanted:
        return LEFT_MARGIN
    return max(LEFT_MARGIN, math.ceil(SLANT_REACH * width(xlabels[0])))


# The chart's width in characters of its font (1900 pixels at 12 points),
# and the narrowest a panel's frame is made.
CANVAS_CHARACTERS, LEAST_FRAME = 200, 30


def _left_share(left, right_exact, right_folding):
    """The left panel's share of the width that gives both panels' frames the
    same width, whatever their keys take beside them."""
    frame = max(LEAST_FRAME, (CANVAS_CHARACTERS - 2 * left - right_exact - right_folding) / 2)
    return (frame + left + right_exact) / (2 * frame + 2 * left + right_exact + right_folding)


def _right_margin(chart, panel, least):
    """A panel's right margin, in characters, which holds its key: the
    longest title, the sample line and the spaces around them, so that the
    key never reaches over the frame; at least `least`."""
    titles = list(chart.panels[panel]) + (["floor_strlen"] if chart.floor else [])
    return max(least, max((len(t) for t in titles), default=0) + 10)


def _plot(chart, panel, title, place, floor_points):
    points = chart.panels[panel]
    parts = []
    if floor_points and chart.floor:
        parts.append("$floor using 1:2 with linespoints lw 4 lc rgb 'black' pt 7 ps 1.2 title 'floor_strlen'")
    elif not floor_points and chart.floor:
        parts.append(f"{next(iter(chart.floor.values()))!r} with lines lw 4 lc rgb 'black' title 'floor_strlen'")
    slot = {c: i for i, c in enumerate(sorted(points), 1)}
    # the key lists the lines from the top one down at the right-hand end
    for c in sorted(points, key=lambda c: (-points[c][max(points[c])], c)):
        _, width, dash = STYLE.get(chart.results.kind(c), STYLE[rules.ROUTINE])
        colour, mark = colour_and_mark(place.get(c, 0))
        parts.append(f"${panel}{slot[c]} using 1:2 with linespoints lw {width} "
                     f"lc rgb '{colour}' dt {dash} pt {mark} ps 1.3 title {quote(c)}")
    if not parts:
        # an empty panel still shows its title and axes
        parts.append("NaN notitle")
    return [f"set title {quote(title)}", "plot " + ", \\\n  ".join(parts)]


def charts(results, base):
    """[(file, script)] of every chart the run has data for, beside base."""
    out = []
    texts = []
    for case in results.figured():
        n = case.parsed
        if n.parsed and n.text not in texts:
            texts.append(n.text)
    # A synthetic text's size chart draws the leaderboards' needle; a run
    # without it there (the worst set's adv_forward) gets the needle chart.
    sized = [text for text in rules.SYNTHETIC_TEXTS if text in texts and any(
        c.parsed.parsed and c.parsed.text == text and c.parsed.base_needle == rules.LEADERBOARD_NEEDLE
        for c in results.figured())]
    for text in sized:
        path = f"{base}-{text}.png"
        out.append((path, size_chart(results, text, rules.LEADERBOARD_NEEDLE, path)))
    found = rules.SYNTHETIC_TEXTS[0]
    sizes = {c.parsed.size for c in results.figured() if c.parsed.parsed and c.parsed.text == found and not c.parsed.every}
    if sizes:
        size = rules.LEADERBOARD_SIZE if rules.LEADERBOARD_SIZE in sizes else max(sizes)
        path = f"{base}-needles.png"
        out.append((path, needle_chart(results, found, size, path)))
    if any(c.parsed.parsed and c.parsed.contender.startswith(rules.LADDER_PREFIX) for c in results.figured()):
        path = f"{base}-ladder.png"
        script = ladder_chart(results, path)
        if script is not None:
            out.append((path, script))
    # An adversarial family built against a technique (but one with its size
    # chart above): how its worst case grows with the needle, at the
    # leaderboards' size when it has it (where the quadratic contenders still
    # run the 256-byte needle), else its largest.
    for text in texts:
        if results.text_group(text) != rules.ADVERSARIAL or text in sized:
            continue
        sizes = {c.parsed.size for c in results.figured() if c.parsed.parsed and c.parsed.text == text}
        size = rules.LEADERBOARD_SIZE if rules.LEADERBOARD_SIZE in sizes else max(sizes)
        safe = re.sub(r"[^A-Za-z0-9_.-]", "_", text)
        path = f"{base}-{safe}.png"
        # The position classes' families name their needles by the odd
        # byte's place too (n16at7): no needle of theirs is on this axis.
        script = needle_chart(results, text, size, path)
        if script is not None:
            out.append((path, script))
    out += class_charts(results, texts, base)
    for text in texts:
        if results.text_group(text) in (rules.SYNTHETIC, rules.ADVERSARIAL):
            continue
        safe = re.sub(r"[^A-Za-z0-9_.-]", "_", text)
        for every in (False, True):
            path = f"{base}-{safe}{'-all' if every else ''}.png"
            script = text_chart(results, text, every, path)
            if script is not None:
                out.append((path, script))
    return out
