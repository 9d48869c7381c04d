"""Reads searchsweep's Google Benchmark JSON into one record per case.

A case is a run name. Its figures are those of its lowest repetition (the
"min" aggregate; the median where a file has no such aggregate; without
aggregates, the repetition of the fewest cycles/call): a disturbance only ever adds
time, and every repetition is taken at another moment of the run, so the
least disturbed one is the case's own cost. Its spread and noise mark in
that figure are the run's (sweep/run/CaseTally.h judges them; the reader,
sweepfile, converts them for files that do not record them). Its ratio to the floor, per_floor, is its lowest
cycles/call over the floor's pace on its text: the lower quartile of the
floor's halves ("floor/call") timed beside every case of the run on that
text and size; on a text larger than one core's own caches, the floor's own
case's figure where that is lower (there a half, a call or two right after a
case, runs slower than the floor's own batches, which keep the text warm;
within them the halves, hundreds of them over the whole run and every place
of the text, are the steadier reading). Where a file has no floor halves, per_floor is the median of
the repetitions' per_floor. A case any of whose runs failed validation is
failed, and so is one whose figure is missing, zero, negative or not
finite: such a case has no figure and is never ranked, compared or drawn.

Run names:
    plan/<label>                                 the benchmark's own calls
    <contender>/<text>/<needle>/<size>           first occurrence
    <contender>/<text>/<needle>/<size>/all       every occurrence
The part after the contender identifies the case across contenders.
"""
import math
import re

from . import rules
from . import sweepfile
from .sweepfile import Name, split_needle  # noqa: F401  (the reporter's modules take them from here)

# What the reporter cannot read; the reader's error.
ReportError = sweepfile.SweepFileError


class Case:
    """One case's figures: per_byte (cycles/B), per_call (cycles/call), ticks
    (ticks/call), per_floor (the ratio to the floor, None when unpaired),
    count (occurrences, every-occurrence cases only), spread (the run's, in
    the figure read: a fraction, -1 while unknown), cycles_cv (the coefficient of variation of cycles/call),
    repetitions (None when the runs do not say), label (without the NOISY
    note); error is the failure's message, or None."""

    def __init__(self, name, record):
        self.name = name
        self.record = record
        self.parsed = Name.of(record)
        self.per_byte = self.per_call = self.ticks = self.count = self.per_floor = None
        self.spread = self.cycles_cv = -1.0
        self._noisy = False
        self.repetitions = None  # as the runs say, when they say
        self.label = ""
        self.error = None

    @property
    def noisy(self):
        """The run's noise mark; a case without a figure is never noisy."""
        return self.error is None and self._noisy

    @property
    def at(self):
        """The 0-based offset of the first occurrence, -1 for none; None for
        an every-occurrence case, the floor, or where the run does not say."""
        return None if self.record.every else self.record.answer


def _text_of(name):
    """What a case's floor pace is kept under: its text and size; the plan's
    cases all search the report's one text. None for a name of no known form."""
    if name.plan:
        return (rules.PLAN, None)
    return (name.text, name.size) if name.parsed else None


def lower_quartile(values):
    """The value a quarter of `values` lie below (of a sorted copy)."""
    ordered = sorted(values)
    return ordered[len(ordered) // 4]


class Count(int):
    """An occurrence count: a whole number, and written whole wherever a
    figure's format is asked of it ("{:g}" would write 3604220 as
    3.60422e+06)."""

    def __format__(self, style):
        return format(int(self), "d" if style in ("", "g") else style)


def _count(run):
    value = sweepfile.number(run, rules.COUNT_COUNTER)
    return None if value is None or not math.isfinite(value) else Count(round(value))


def _positive(value):
    return value is not None and math.isfinite(value) and value > 0


class Results:
    """A sweep's cases in the order of their first appearance, with the run's
    context: `skipped` maps a case refused by a contract to the reason."""

    def __init__(self, document, source="sweep.json", figure=rules.ONE_OFF):
        """`document`: a sweepfile.Sweep, or a parsed document it reads."""
        sweep = document if isinstance(document, sweepfile.Sweep) else sweepfile.read(document, source)
        source = sweep.source
        self.sweep = sweep
        if figure not in rules.FIGURES:
            raise ReportError(f"no figure {figure!r}: one of {', '.join(rules.FIGURES)}")
        # The figures the file holds, and the one every case is read by (the
        # repeated one where the file has no other).
        one_off_bytes = rules.FIGURE_COUNTERS[rules.ONE_OFF][1]
        held = any(isinstance(run, dict) and one_off_bytes in run for run in sweep.runs)
        self.figures = rules.FIGURES if held else (rules.REPEATED,)
        self.figure = figure if figure in self.figures else rules.REPEATED
        rank_counter, byte_counter, ticks_counter, floor_counter = rules.FIGURE_COUNTERS[self.figure]
        self.source = source
        # A quick run's note (searchsweep --sweep_quick), or None.
        self.quick = sweep.quick
        self.skipped = sweep.skipped
        # What the run says of a position class's needle ({needle: words}),
        # the form each dispatching routine calls ({routine: form}).
        self.classes = sweep.classes
        self.dispatch = sweep.dispatch
        self.cases = {}
        self._folding_seen = {}
        lowest, medians, singles = {}, {}, {}
        floor_halves = {}  # (text, size): every repetition's floor/call on it
        for run in sweep.runs:
            if not isinstance(run, dict):
                continue
            name = run.get("run_name") or run.get("name")
            if not isinstance(name, str) or not name:
                continue
            case = self.cases.get(name)
            if case is None:
                case = self.cases[name] = Case(name, sweep.cases[name])
                case.spread, case._noisy = case.record.noise[self.figure]
            repetitions = run.get("repetitions")
            if isinstance(repetitions, int) and not isinstance(repetitions, bool) and repetitions > 0:
                case.repetitions = repetitions
            if run.get("error_occurred") is True:
                if case.error is None:
                    case.error = str(run.get("error_message", "failed"))
                continue
            if run.get("run_type") == "aggregate":
                aggregate = run.get("aggregate_name")
                if aggregate == "median" and sweepfile.number(run, rules.BYTE_COUNTER) is not None:
                    medians[name] = run
                elif aggregate == rules.LOWEST and sweepfile.number(run, rules.BYTE_COUNTER) is not None:
                    lowest[name] = run
                elif aggregate == "cv":
                    cycles = sweepfile.number(run, rank_counter)
                    if cycles is None:
                        cycles = sweepfile.number(run, "real_time")
                    if cycles is not None:
                        case.cycles_cv = cycles
            elif sweepfile.number(run, rules.BYTE_COUNTER) is not None:
                # Without aggregates, the lowest repetition is the figure.
                kept = singles.get(name)
                if kept is None or (sweepfile.number(run, rank_counter) or 0) < (sweepfile.number(kept, rank_counter) or 0):
                    singles[name] = run
                floor = sweepfile.number(run, rules.FLOOR_HALF_COUNTER)
                if _positive(floor) and _text_of(case.parsed) is not None:
                    floor_halves.setdefault(_text_of(case.parsed), []).append(floor)
        paces = {key: lower_quartile(values) for key, values in floor_halves.items()}
        # The floor's own case, timed in batches of its own, where the run
        # has it and the text is larger than a core's own caches: the pace is
        # the faster of the two. There a half beside a case, a call or two
        # right after it, runs slower than the floor's own batches, which keep
        # the text warm. (Not knowing the caches, every text.)
        core = sweep.core_cache_bytes
        for name, case in self.cases.items():
            key = _text_of(case.parsed)
            own = lowest.get(name) or medians.get(name) or singles.get(name)
            if case.parsed.contender != rules.FLOOR_CONTENDER or key not in paces or own is None:
                continue
            if core is not None and case.parsed.size is not None and case.parsed.size <= core:
                continue
            figure = sweepfile.number(own, rules.RANK_COUNTER)
            if _positive(figure) and case.error is None:
                paces[key] = min(paces[key], figure)
        # The floor's pace on each text and size ((text, size), or the plan's
        # ("plan", None)), in cycles per call, for the comparison of runs.
        self.paces = paces
        for name, case in self.cases.items():
            if case.error is not None:
                continue
            run = lowest.get(name) or medians.get(name) or singles.get(name)
            if run is None:
                continue
            case.per_byte = sweepfile.number(run, byte_counter)
            case.per_call = sweepfile.number(run, rank_counter)
            case.ticks = sweepfile.number(run, ticks_counter)
            case.count = _count(run)
            paired = medians.get(name) or run
            per_floor = sweepfile.number(paired, floor_counter)
            pace = paces.get(_text_of(case.parsed))
            if _positive(per_floor) and pace is not None and _positive(case.per_call):
                per_floor = case.per_call / pace
            case.per_floor = per_floor if _positive(per_floor) else None
            label = run.get("label", "")
            label = label if isinstance(label, str) else ""
            case.label = "" if label.startswith("NOISY") else label.split(" NOISY")[0]
            if not _positive(case.per_byte) or (case.per_call is not None and not _positive(case.per_call)):
                case.error = (f"no positive figure (cycles/B {case.per_byte}, cycles/call {case.per_call})")
                case.per_byte = case.per_call = None
        # A name that only ever came with no figure and no error (a run
        # without counters) is not a case.
        self.cases = {n: c for n, c in self.cases.items() if c.error is not None or c.per_byte is not None}

    def figured(self):
        """The cases with a figure, in order."""
        return [c for c in self.cases.values() if c.error is None]

    def failed(self):
        return [c for c in self.cases.values() if c.error is not None]

    def contenders(self):
        """Every contender the run knew, whether or not a case of it ran."""
        return set(self.sweep.contenders)

    def kind(self, contender):
        """routine, library, prebuilt or floor; see rules."""
        return self.sweep.kind(contender)

    def rule(self, contender):
        """The contender's byte rule as the run records it (exact, ascii,
        latin-1, bit 5, first byte bit 5); without it, exact unless the
        contender took a case-folding needle (then "folding")."""
        value = self.sweep.rule(contender)
        if value is not None:
            return value
        if contender not in self._folding_seen:
            self._folding_seen[contender] = any(
                c.parsed.parsed and c.parsed.contender == contender and c.parsed.folding
                for c in self.cases.values())
        return rules.FOLDING_UNKNOWN if self._folding_seen[contender] else rules.EXACT

    def folding(self, contender):
        return self.rule(contender) != rules.EXACT

    def genre(self, text):
        """What kind of text it is, for the verdict: a real text's genre,
        "file" for the user's file, "synthetic" for the families the program
        makes (any family it does not know included), "real text" for a real
        text without one."""
        group = self.text_group(text)
        if group == rules.FILE:
            return group
        if group != rules.REAL:
            return rules.SYNTHETIC
        return self.sweep.text(text).genre or rules.UNKNOWN_GENRE

    def needle_bytes(self, text, needle, size):
        """The bytes of a case's needle; None when the run does not say."""
        return self.sweep.needle_bytes(text, needle, size)

    def needle_display(self, text, needle, size):
        """A needle's display form as the console shows it; None when the run
        does not say."""
        return self.sweep.needle_display(text, needle, size)

    def needle_length(self, text, needle, size):
        """The needle's length in bytes: its bytes' where the run has them,
        else the number in a synthetic needle's name (n5: 5); None."""
        data = self.needle_bytes(text, needle, size)
        if data is not None:
            return len(data)
        return sweepfile.needle_length(needle)

    def case_words(self, text):
        """How a case-folding needle differs from the exact one on this text."""
        return (rules.RAISED_WORDS if self.text_group(text) in rules.MADE else rules.SWAPPED_WORDS)

    def bytes_read(self, case):
        """How many bytes of its text a case had to read at least (the run's
        record of it); None when the run does not say."""
        return case.record.bytes_read

    def text_group(self, text):
        """synthetic, adversarial, real or file; see rules."""
        return self.sweep.text(text).group

    def file_path(self):
        """The user's file's path as bytes, None when the run read none."""
        return self.sweep.text(rules.FILE_TEXT).path

    def file_path_display(self):
        """The user's file's path as the console shows it, None when the run
        read none."""
        return self.sweep.text(rules.FILE_TEXT).path_display

    def occurrences(self, text, needle, size=None, rule=None):
        """How often the needle occurs in the text (at that size, when given:
        a real text's needles are chosen from each cut, so one name can be
        other bytes at another size), from an every-occurrence case's count,
        of a contender of that byte rule when given (None when the run has
        none)."""
        for case in self.figured():
            n = case.parsed
            if (n.parsed and n.every and n.text == text and n.needle == needle and case.count is not None
                    and (size is None or n.size == size) and (rule is None or self.rule(n.contender) == rule)):
                return case.count
        return None

    def needle_order(self, text, needles, size=None):
        """The needles from the most frequent in the text to the absent ones
        where the run counted them, else by name with numbers read as numbers
        (n1, n2, n5, n16, n42)."""
        def key(needle):
            count = self.occurrences(text, needle, size)
            natural = [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", needle)]
            return (count is None, -(count or 0), natural)
        return sorted(needles, key=key)

    def text_note(self, text):
        """What the run says of a text for people ('' when nothing)."""
        return self.sweep.text(text).note


def load(path, figure=rules.ONE_OFF):
    """Results of the JSON file at path, read by `figure` (rules.FIGURES;
    the repeated one where the file has no other); ReportError when it
    cannot be read."""
    return Results(sweepfile.load(path), path, figure)
