"""Reads searchsweep's Google Benchmark JSON into one record per case.

A case is a run name. Its figures are the medians over the repetitions (the
single run's figures when there was one repetition), its variation the
coefficient of variation over the repetitions of per_floor, its ratio to the
floor timed in pairs, when it has one, else of cycles/call (of the time when
neither counter is there; -1 without repetitions). A case any of whose runs
failed validation is failed, and so is one whose figure is missing, zero,
negative or not finite: such a case has no figure and is never ranked,
compared or drawn.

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
    count (occurrences, every-occurrence cases only), cv (the variation that
    NOISY judges: of per_floor when the case has it, else of cycles/call; a
    fraction, -1 without repetitions), cycles_cv (of cycles/call), label
    (without the NOISY note); error is the failure's message, or None."""

    def __init__(self, name):
        self.name = name
        self.parsed = Name(name)
        self.per_byte = self.per_call = self.ticks = self.count = self.per_floor = None
        self.cv = self.cycles_cv = -1.0
        self.label = ""
        self.error = None

    @property
    def noisy(self):
        return self.error is None and self.cv > rules.NOISY_VARIATION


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

    def __init__(self, document, source="sweep.json"):
        if not isinstance(document, dict) or not isinstance(document.get("benchmarks"), list):
            raise ReportError(f"{source}: no \"benchmarks\" list: not searchsweep's JSON output")
        context = document.get("context", {})
        self.source = source
        self.context = context if isinstance(context, dict) else {}
        self.skipped = {key[len("skipped "):]: value for key, value in self.context.items()
                        if key.startswith("skipped ")}
        self.cases = {}
        medians, singles = {}, {}
        for run in document["benchmarks"]:
            if not isinstance(run, dict):
                continue
            name = run.get("run_name") or run.get("name")
            if not isinstance(name, str) or not name:
                continue
            case = self.cases.setdefault(name, Case(name))
            if run.get("error_occurred") is True:
                if case.error is None:
                    case.error = str(run.get("error_message", "failed"))
                continue
            if run.get("run_type") == "aggregate":
                aggregate = run.get("aggregate_name")
                if aggregate == "median" and _number(run, rules.BYTE_COUNTER) is not None:
                    medians[name] = run
                elif aggregate == "cv":
                    cycles = _number(run, rules.RANK_COUNTER)
                    if cycles is None:
                        cycles = _number(run, "real_time")
                    if cycles is not None:
                        case.cycles_cv = cycles
                    cv = _number(run, rules.FLOOR_COUNTER)
                    cv = cycles if cv is None else cv
                    if cv is not None:
                        case.cv = cv
            elif _number(run, rules.BYTE_COUNTER) is not None:
                singles.setdefault(name, run)
        for name, case in self.cases.items():
            if case.error is not None:
                continue
            run = medians.get(name) or singles.get(name)
            if run is None:
                continue
            case.per_byte = _number(run, rules.BYTE_COUNTER)
            case.per_call = _number(run, rules.RANK_COUNTER)
            case.ticks = _number(run, rules.TICKS_COUNTER)
            case.count = _number(run, rules.COUNT_COUNTER)
            per_floor = _number(run, rules.FLOOR_COUNTER)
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
        """routine, library, production or floor; see rules."""
        value = self.context.get(f"kind {contender}")
        if isinstance(value, str):
            value = value.strip()
            return value if value in rules.KINDS else rules.ROUTINE
        return rules.FLOOR if contender == rules.FLOOR_CONTENDER else rules.ROUTINE

    def text_group(self, text):
        """synthetic, real or file; see rules."""
        value = self.context.get(f"text {text}")
        if isinstance(value, str) and value.split()[:1] and value.split()[0] in (rules.SYNTHETIC, rules.REAL, rules.FILE):
            return value.split()[0]
        if text in rules.SYNTHETIC_TEXTS or text == rules.PLAN:
            return rules.SYNTHETIC
        return rules.FILE if text == rules.FILE_TEXT else rules.REAL

    def occurrences(self, text, needle, size=None):
        """How often the needle occurs in the text (at that size, when given:
        a real text's needles are chosen from each cut, so one name can be
        other bytes at another size), from an every-occurrence case's count
        (None when the run has none)."""
        for case in self.figured():
            n = case.parsed
            if (n.parsed and n.every and n.text == text and n.needle == needle and case.count is not None
                    and (size is None or n.size == size)):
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


def load(path):
    """Results of the JSON file at path; ReportError when it cannot be read."""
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
    return Results(document, path)
