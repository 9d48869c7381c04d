"""Reads searchsweep's Google Benchmark JSON into one record per case.

A case is a run name. Its figures are those of its lowest repetition (the
"min" aggregate; the median where a file has no such aggregate; without
aggregates, the repetition of the fewest cycles/call): a disturbance only ever adds
time, and every repetition is taken at another moment of the run, so the
least disturbed one is the case's own cost. Its spread, which NOISY judges,
is how far its second-lowest repetition's cycles/call lie above the lowest
(a fraction: a lowest repetition that no other confirms is noisy); where the
file holds no repetitions, the coefficient of variation of its aggregates;
-1 without either. Its ratio to the floor, per_floor, is its lowest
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
import json
import math
import re

from . import rules


class ReportError(Exception):
    """An input the reporter cannot read; the message says which and why."""


class Name:
    """A run name taken apart. `plan` cases have only a contender (the label);
    a name of no known form has none of the parts (`parsed` is False)."""

    def __init__(self, name):
        self.name = name
        self.plan = False
        self.parsed = False
        self.contender = self.text = self.needle = self.size = None
        self.every = False
        parts = name.split("/")
        if len(parts) == 2 and parts[0] == rules.PLAN:
            self.plan = True
            self.contender = parts[1]
            return
        if len(parts) == 5 and parts[4] == rules.EVERY:
            self.every = True
            parts = parts[:4]
        if len(parts) != 4 or not parts[3].isdigit() or not all(parts):
            return
        self.parsed = True
        self.contender, self.text, self.needle = parts[0], parts[1], parts[2]
        self.size = int(parts[3])

    @property
    def case(self):
        """What identifies the case across contenders: everything after the contender."""
        return self.name.split("/", 1)[1] if self.parsed else None

    @property
    def base_needle(self):
        """The needle without its case-folding suffix."""
        return split_needle(self.needle)[0]

    @property
    def folding(self):
        return split_needle(self.needle)[1] is not None


def split_needle(needle):
    """'n5uc' -> ('n5', 'uc'); 'n5' -> ('n5', None)."""
    for suffix in rules.FOLDING_SUFFIXES:
        if needle.endswith(suffix) and len(needle) > len(suffix):
            return needle[: -len(suffix)], suffix
    return needle, None


class Case:
    """One case's figures: per_byte (cycles/B), per_call (cycles/call), ticks
    (ticks/call), per_floor (the ratio to the floor, None when unpaired),
    count (occurrences, every-occurrence cases only), spread (what NOISY
    judges, a fraction: the second-lowest repetition over the lowest, or
    the coefficient of variation where the file has no repetitions; -1
    without either), cycles_cv (the coefficient of variation of cycles/call),
    repetitions (None when the runs do not say), label (without the NOISY
    note); error is the failure's message, or None."""

    def __init__(self, name):
        self.name = name
        self.parsed = Name(name)
        self.per_byte = self.per_call = self.ticks = self.count = self.per_floor = None
        self.spread = self.cycles_cv = -1.0
        self.repetitions = None  # as the runs say, when they say
        self.label = ""
        self.error = None

    @property
    def noisy(self):
        # A spread equal to the bar, up to rounding, is not noisy.
        return self.error is None and self.spread > rules.NOISY_VARIATION + 1e-9

    @property
    def at(self):
        """The 0-based offset of the first occurrence from the label ("at N"),
        -1 for "none", None when the label says neither."""
        word = self.label.split()
        if word[:1] == ["none"]:
            return -1
        if len(word) >= 2 and word[0] == "at" and word[1].isdigit():
            return int(word[1])
        return None


BACKSLASH = chr(0x5C)


def unprintable(text):
    r"""The bytes of searchsweep's display form (Printable in Registration.h):
    \\ for a backslash, \xHH for an escaped byte, UTF-8 for the rest."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text.startswith(BACKSLASH * 2, i):
            out.append(0x5C)
            i += 2
        elif text.startswith(BACKSLASH + "x", i) and re.fullmatch(r"[0-9a-f]{2}", text[i + 2:i + 4]):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += text[i].encode("utf-8")
            i += 1
    return bytes(out)


def swap_case(data):
    """ASCII letters' case exchanged, other bytes as they are (SwapCase in Needles.h)."""
    return bytes(b ^ 0x20 if (0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A) else b for b in data)


def raise_case(data):
    """a-z raised to A-Z, other bytes as they are (LetterCase::Upper in Inputs.h)."""
    return bytes(b - 0x20 if 0x61 <= b <= 0x7A else b for b in data)


def printable(data):
    r"""Bytes for display, as searchsweep prints them: printable ASCII and
    whole UTF-8 sequences as they are, a backslash doubled, other bytes \xHH."""
    out = []
    i = 0
    while i < len(data):
        b = data[i]
        if b == 0x5C:
            out.append("\\\\")
            i += 1
            continue
        if 0x20 <= b < 0x7F and b != 0x22:
            out.append(chr(b))
            i += 1
            continue
        length = 4 if b >= 0xF0 else 3 if b >= 0xE0 else 2
        if 0xC2 <= b <= 0xF4:
            try:
                out.append(data[i:i + length].decode("utf-8"))
                i += length
                continue
            except UnicodeDecodeError:
                pass
        out.append(f"\\x{b:02x}")
        i += 1
    return "".join(out)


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


def core_cache_bytes(context):
    """The largest data cache of one core's own, from Google Benchmark's
    "caches" context (the levels shared by the fewest processors); None when
    the context does not say."""
    levels = [c for c in context.get("caches", []) if isinstance(c, dict) and c.get("type") in ("Data", "Unified")
              and isinstance(c.get("size"), int) and isinstance(c.get("num_sharing"), int)]
    if not levels:
        return None
    fewest = min(c["num_sharing"] for c in levels)
    return max(c["size"] for c in levels if c["num_sharing"] == fewest)


class Count(int):
    """An occurrence count: a whole number, and written whole wherever a
    figure's format is asked of it ("{:g}" would write 3604220 as
    3.60422e+06)."""

    def __format__(self, style):
        return format(int(self), "d" if style in ("", "g") else style)


def _count(run):
    value = _number(run, rules.COUNT_COUNTER)
    return None if value is None or not math.isfinite(value) else Count(round(value))


def _number(run, key):
    value = run.get(key)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    return float(value)


def _positive(value):
    return value is not None and math.isfinite(value) and value > 0


class Results:
    """A sweep's cases in the order of their first appearance, with the run's
    context: `skipped` maps a case refused by a contract to the reason."""

    def __init__(self, document, source="sweep.json", figure=rules.ONE_OFF):
        if not isinstance(document, dict) or not isinstance(document.get("benchmarks"), list):
            raise ReportError(f"{source}: no \"benchmarks\" list: not searchsweep's JSON output")
        if figure not in rules.FIGURES:
            raise ReportError(f"no figure {figure!r}: one of {', '.join(rules.FIGURES)}")
        # The figures the file holds, and the one every case is read by (the
        # repeated one where the file has no other).
        one_off_bytes = rules.FIGURE_COUNTERS[rules.ONE_OFF][1]
        held = any(isinstance(run, dict) and one_off_bytes in run for run in document["benchmarks"])
        self.figures = rules.FIGURES if held else (rules.REPEATED,)
        self.figure = figure if figure in self.figures else rules.REPEATED
        rank_counter, byte_counter, ticks_counter, floor_counter = rules.FIGURE_COUNTERS[self.figure]
        context = document.get("context", {})
        self.source = source
        self.context = context if isinstance(context, dict) else {}
        # A quick run's note (searchsweep --sweep_quick), or None.
        self.quick = self.context.get("quick") if isinstance(self.context.get("quick"), str) else None
        self.skipped = {key[len("skipped "):]: value for key, value in self.context.items()
                        if key.startswith("skipped ")}
        self.cases = {}
        self._folding_seen = {}
        lowest, medians, singles = {}, {}, {}
        repetition_cycles = {}  # name: each repetition's cycles/call
        floor_halves = {}  # (text, size): every repetition's floor/call on it
        for run in document["benchmarks"]:
            if not isinstance(run, dict):
                continue
            name = run.get("run_name") or run.get("name")
            if not isinstance(name, str) or not name:
                continue
            case = self.cases.setdefault(name, Case(name))
            repetitions = run.get("repetitions")
            if isinstance(repetitions, int) and not isinstance(repetitions, bool) and repetitions > 0:
                case.repetitions = repetitions
            if run.get("error_occurred") is True:
                if case.error is None:
                    case.error = str(run.get("error_message", "failed"))
                continue
            if run.get("run_type") == "aggregate":
                aggregate = run.get("aggregate_name")
                if aggregate == "median" and _number(run, rules.BYTE_COUNTER) is not None:
                    medians[name] = run
                elif aggregate == rules.LOWEST and _number(run, rules.BYTE_COUNTER) is not None:
                    lowest[name] = run
                elif aggregate == "cv":
                    cycles = _number(run, rank_counter)
                    if cycles is None:
                        cycles = _number(run, "real_time")
                    if cycles is not None:
                        case.cycles_cv = cycles
                    cv = _number(run, floor_counter)
                    cv = cycles if cv is None else cv
                    if cv is not None:
                        case.spread = cv
            elif _number(run, rules.BYTE_COUNTER) is not None:
                # Without aggregates, the lowest repetition is the figure.
                kept = singles.get(name)
                if kept is None or (_number(run, rank_counter) or 0) < (_number(kept, rank_counter) or 0):
                    singles[name] = run
                cycles = _number(run, rank_counter)
                if _positive(cycles):
                    repetition_cycles.setdefault(name, []).append(cycles)
                floor = _number(run, rules.FLOOR_HALF_COUNTER)
                if _positive(floor) and _text_of(case.parsed) is not None:
                    floor_halves.setdefault(_text_of(case.parsed), []).append(floor)
        paces = {key: lower_quartile(values) for key, values in floor_halves.items()}
        # The floor's own case, timed in batches of its own, where the run
        # has it and the text is larger than a core's own caches: the pace is
        # the faster of the two. There a half beside a case, a call or two
        # right after it, runs slower than the floor's own batches, which keep
        # the text warm. (Not knowing the caches, every text.)
        core = core_cache_bytes(self.context)
        for name, case in self.cases.items():
            key = _text_of(case.parsed)
            own = lowest.get(name) or medians.get(name) or singles.get(name)
            if case.parsed.contender != rules.FLOOR_CONTENDER or key not in paces or own is None:
                continue
            if core is not None and case.parsed.size is not None and case.parsed.size <= core:
                continue
            figure = _number(own, rules.RANK_COUNTER)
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
            repetitions = sorted(repetition_cycles.get(name, []))
            if len(repetitions) >= 2:
                case.spread = repetitions[1] / repetitions[0] - 1
            case.per_byte = _number(run, byte_counter)
            case.per_call = _number(run, rank_counter)
            case.ticks = _number(run, ticks_counter)
            case.count = _count(run)
            paired = medians.get(name) or run
            per_floor = _number(paired, floor_counter)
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

    def kind(self, contender):
        """routine, library, prebuilt or floor; see rules."""
        value = self.context.get(f"kind {contender}")
        if isinstance(value, str):
            value = rules.FORMER_KINDS.get(value.strip(), value.strip())
            return value if value in rules.KINDS else rules.ROUTINE
        return rules.FLOOR if contender == rules.FLOOR_CONTENDER else rules.ROUTINE

    def rule(self, contender):
        """The contender's byte rule as the context names it ("match NAME":
        exact, ascii, latin-1, bit 5, first byte bit 5); without it, exact
        unless the contender took a case-folding needle (then "folding")."""
        value = self.context.get(f"match {contender}")
        if isinstance(value, str) and value.strip():
            return value.strip()
        if contender not in self._folding_seen:
            self._folding_seen[contender] = any(
                c.parsed.parsed and c.parsed.contender == contender and c.parsed.folding
                for c in self.cases.values())
        return rules.FOLDING_UNKNOWN if self._folding_seen[contender] else rules.EXACT

    def folding(self, contender):
        return self.rule(contender) != rules.EXACT

    def genre(self, text):
        """What kind of text it is, for the verdict: a real text's genre from
        the context ("genre NAME"), "file" for the user's file, "synthetic"
        for the families the program makes (any family it does not know
        included), "real text" for a real text without one."""
        group = self.text_group(text)
        if group == rules.FILE:
            return group
        if group != rules.REAL:
            return rules.SYNTHETIC
        value = self.context.get(f"genre {text}")
        return value.strip() if isinstance(value, str) and value.strip() else rules.UNKNOWN_GENRE

    def needle_bytes(self, text, needle, size):
        """The bytes of a case's needle from the context ("needle
        TEXT/SIZE/NAME", "needle file/NAME"); a case-folding needle's from
        its exact one's, raised (synthetic) or case-swapped (read texts), as
        the sweep makes them; None when the context does not say."""
        base, suffix = split_needle(needle)
        for key in (f"needle {text}/{size}/{needle}", f"needle {text}/{needle}"):
            value = self.context.get(key)
            if isinstance(value, str):
                return unprintable(value)
        exact = None
        for key in (f"needle {text}/{size}/{base}", f"needle {text}/{base}"):
            value = self.context.get(key)
            if isinstance(value, str):
                exact = unprintable(value)
                break
        if exact is None:
            return None
        if suffix is None or suffix == "lc":
            return exact
        return raise_case(exact) if self.text_group(text) in rules.MADE else swap_case(exact)

    def needle_length(self, text, needle, size):
        """The needle's length in bytes: its bytes' where the context has
        them, else the number in a synthetic needle's name (n5: 5); None."""
        data = self.needle_bytes(text, needle, size)
        if data is not None:
            return len(data)
        m = re.fullmatch(r"n([0-9]+)", split_needle(needle)[0])
        return int(m.group(1)) if m else None

    def case_words(self, text):
        """How a case-folding needle differs from the exact one on this text."""
        return (rules.RAISED_WORDS if self.text_group(text) in rules.MADE else rules.SWAPPED_WORDS)

    def bytes_read(self, case):
        """How many bytes of its text a case had to read at least: the whole
        text for every occurrence, for an absent needle and for the floor;
        up to the end of the first match otherwise (its label's offset and
        the needle's length); None when the label gives no offset."""
        n = case.parsed
        if n.every or self.kind(n.contender) == rules.FLOOR:
            return n.size
        at = case.at
        if at is None:
            return None
        if at < 0:
            return n.size
        length = self.needle_length(n.text, n.needle, n.size) or 1
        return min(n.size, at + length)

    def text_group(self, text):
        """synthetic, adversarial, real or file; see rules."""
        value = self.context.get(f"text {text}")
        first = value.split()[0].rstrip(",:;") if isinstance(value, str) and value.split() else None
        if first in rules.GROUPS:
            return first
        if text.startswith(rules.ADVERSARIAL_PREFIX):
            return rules.ADVERSARIAL
        if text in rules.SYNTHETIC_TEXTS or text == rules.PLAN:
            return rules.SYNTHETIC
        return rules.FILE if text == rules.FILE_TEXT else rules.REAL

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
        """What the context says of a text beyond its group ('' when nothing)."""
        value = self.context.get(f"text {text}")
        return value.strip() if isinstance(value, str) else ""


def unique_keys(pairs):
    """json's object_pairs_hook: a key written twice in one object (two
    writers of the context choosing one name) is an error, since a reader
    would silently keep only one of the values."""
    keys = [k for k, _ in pairs]
    for k in keys:
        if keys.count(k) > 1:
            raise ValueError(f"the key {k!r} appears twice in one object")
    return dict(pairs)


def load(path, figure=rules.ONE_OFF):
    """Results of the JSON file at path, read by `figure` (rules.FIGURES;
    the repeated one where the file has no other); ReportError when it
    cannot be read."""
    try:
        with open(path, encoding="utf-8") as f:
            document = json.load(f, object_pairs_hook=unique_keys)
    except OSError as e:
        raise ReportError(f"cannot read {path}: {e.strerror}") from None
    except UnicodeDecodeError:
        raise ReportError(f"{path}: not UTF-8 text: not searchsweep's JSON output") from None
    except json.JSONDecodeError as e:
        raise ReportError(f"{path}: not valid JSON (line {e.lineno}): a run cut short?") from None
    except ValueError as e:
        raise ReportError(f"{path}: {e}") from None
    return Results(document, path, figure)
