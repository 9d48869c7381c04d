"""The one reader of searchsweep's JSON files and of the records in results/.

No other code opens such a file, splits a case's name, reads a label or
takes a fact out of a context sentence: what it needs is here. The format is
stated in docs/format.md.

API (kept small; everything else in this module is its own):

    load(path)            -> Sweep   a sweep's JSON file, read and checked
    read(document, source)-> Sweep   the same of a parsed document
    document(path)        -> dict    any JSON file (a record in results/ among
                                     them), parsed with every key once
    table(path)           -> (header, rows)  a CSV record of results/: its
                                     '# key: text' lines and its rows
    compact(table_rows, context) -> dict  a compact sweep record's run (one
                                     CSV row per case) as the document read()
                                     takes
    Name(name)                       a case name's parts (for names that have
                                     no record: skipped cases, listed names)
    needle_key(key)                  a needle's TEXT/SIZE/NAME key's parts
    case_key(case)                   a case's TEXT/NEEDLE/SIZE[/all] key's parts
                                     (Name.case: the name without its contender)
    class_needle(needle)             a position class's needle nNatP[SUFFIX]'s parts
    skip_reason(value)               the reason a "skipped NAME" value gives
    variant_name(value)              a C library variant's name ("strstr variant")
    display_tokens(display)          a display form cut into its characters and escapes
    closing_lines(console)           a run's closing lines among its console's
    closing(lines)                   the figures those lines give
    progress(line)                   a progress line's cases done and in all
    number(run, key)                 a run's counter as a float, or None
    console_run(line)                the run and aggregate a console table's line is of
    SweepFileError                   what cannot be read, and why

A Sweep holds:
    format       the file's format: FORMAT, or 0 for a file written before
                 the record (read through the conversion below)
    context      Google Benchmark's "context" (its own keys and the sweep's)
    runs         Google Benchmark's "benchmarks", every run as it wrote it
    cases        {name: Record} in the order of the runs
    contenders   {name: (kind, rule)} for every contender the run knew
    texts        {text: Text}: group, genre, the inputs' paths and hashes
    needles()    {(text, size, needle): bytes} of the needles the run records
    skipped      {name: reason} for the cases a contract refused
    classes      {needle: words} naming a position class's needle
    dispatch     {routine: form} the form each dispatching routine calls
    quick        the note of a quick run, or None
    set          the set of cases the run took (default, real, adversaries,
                 worst, file), or None where the file does not say

A Record is one case: contender, kind, rule, text, group, genre, size,
needle (its name), needle_bytes (bytes, or None where the case searches for
none), every (every occurrence, not the first), plan (a plan row, whose
contender is the row's name), answer (the first occurrence's offset, -1 for
none; the count in an every-occurrence case; None for the floor),
bytes_read, noise ({figure: (spread, noisy)} for the repeated and the
one-off figure, as the run judged them: the spread a fraction, -1 while
unknown), and `parsed` (whether the name had the parts of a case at all).

Format 0 (a file without the "searchsweep" object) is converted: a case's
parts from its name (<contender>/<text>/<needle>/<size>[/all], plan/<row>),
its answer from the label ("at N", "none", "count N"), a contender's kind
and rule from "kind NAME" and "match NAME", a text's group from the first
word of "text NAME", its hashes from the "sha256 ..." in that sentence, a
needle's bytes from the display form in "needle KEY" (a case-folding needle
from its exact one's: raised on the synthetic texts, case-swapped on the
texts read), the user's path out of "file PATH N bytes; ...", the bytes read
by the rule searchsweep applies (the whole text, or up to the end of the
first match), each figure's noise by the rule searchsweep applies
(sweep/run/CaseTally.h; _noise below). Format 1 is read as format 2 but
for its noise, which it records for the repeated figure alone: converted
so too. A "searchsweep" object of another format is refused, naming it.
"""
import csv
import json
import math
import re

from . import rules

FORMAT = 2
# The formats read: FORMAT and the older ones converted (0: no record at all).
FORMATS = (0, 1, FORMAT)
KEY = "searchsweep"


class SweepFileError(Exception):
    """A file the reader cannot read; the message says which and why."""


def unique_keys(pairs):
    """json's object_pairs_hook: a key written twice in one object (two
    writers of the context choosing one name) is an error, since a reader
    would silently keep only one of the values."""
    keys = [k for k, _ in pairs]
    for k in keys:
        if keys.count(k) > 1:
            raise ValueError(f"the key {k!r} appears twice in one object")
    return dict(pairs)


def document(path, what="searchsweep's JSON output"):
    """The JSON file at path, parsed with every key once; SweepFileError
    when it cannot be read."""
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=unique_keys)
    except OSError as e:
        raise SweepFileError(f"cannot read {path}: {e.strerror}") from None
    except UnicodeDecodeError:
        raise SweepFileError(f"{path}: not UTF-8 text: not {what}") from None
    except json.JSONDecodeError as e:
        raise SweepFileError(f"{path}: not valid JSON (line {e.lineno}): a run cut short?") from None
    except ValueError as e:
        raise SweepFileError(f"{path}: {e}") from None


def load(path):
    """The sweep in the JSON file at path."""
    return read(document(path), path)


class Name:
    """A run name taken apart. `plan` cases have only a contender (the row);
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

    @classmethod
    def of(cls, record):
        """The parts of a case from its record, as a name of that case has them."""
        n = cls.__new__(cls)
        n.name = record.name
        n.plan = record.plan
        n.parsed = record.parsed and not record.plan
        n.every = record.every
        if record.plan:
            n.contender, n.text, n.needle, n.size = record.needle, None, None, None
        else:
            n.contender, n.text, n.needle, n.size = record.contender, record.text, record.needle, record.size
        return n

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


def needle_key(key):
    """A needle's key as the run records it, TEXT/SIZE/NAME: (text, size,
    name), or None for a key of another form (the user's file's FILE/NAME)."""
    parts = key.split("/")
    return (parts[0], int(parts[1]), parts[2]) if len(parts) == 3 and parts[1].isdigit() else None


def case_key(case):
    """A case's key without its contender, TEXT/NEEDLE/SIZE[/all] (what
    Name.case gives): its Name, with contender None; None for a key of
    another form."""
    n = Name("-/" + case) if isinstance(case, str) else None
    if n is None or not n.parsed:
        return None
    n.name, n.contender = case, None
    return n


def class_needle(needle):
    """A position class's needle nNatP, with a case-folding suffix or none:
    (N, P, suffix or ""), or None for a needle of another name."""
    base, suffix = split_needle(needle or "")
    m = re.fullmatch(r"n([0-9]+)at([0-9]+)", base)
    return (int(m.group(1)), int(m.group(2)), suffix or "") if m else None


def needle_length(needle):
    """The length a synthetic needle's name gives (n5: 5), or None."""
    m = re.fullmatch(r"n([0-9]+)", split_needle(needle)[0])
    return int(m.group(1)) if m else None


def class_place(needle, length):
    """The odd byte's position of a position class's needle nNatP of that
    length (P), or None."""
    m = re.fullmatch(r"n([0-9]+)at([0-9]+)", needle)
    return int(m.group(2)) if m and int(m.group(1)) == length else None


BACKSLASH = chr(0x5C)


def printable(data):
    r"""Bytes for display, as searchsweep prints them (console/Printable.h):
    printable ASCII and whole UTF-8 sequences as they are, a backslash
    doubled, other bytes \xHH. The conversion's: a record of format 2 holds
    each needle's and path's display form."""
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



def unprintable(text):
    r"""The bytes of searchsweep's display form (console/Printable.h):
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


def display_tokens(display):
    """A display form (console/Printable.h) as the pieces that stand for one
    byte or character each: \\xHH, a doubled backslash, or one character."""
    return re.findall(r"\\x[0-9a-f]{2}|\\\\|.", display, re.S)


def skip_reason(value):
    """The reason of a "skipped NAME" context value, its first clause (what
    follows the semicolon says which limit, for that case alone)."""
    return value.split(";")[0]


def variant_name(value):
    """The name of the variant a "strstr variant" or "strcasestr variant"
    value names, without what follows it in brackets."""
    return value.split(" (")[0]


def _swap_case(data):
    """ASCII letters' case exchanged, other bytes as they are."""
    return bytes(b ^ 0x20 if (0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A) else b for b in data)


def _raise_case(data):
    """a-z raised to A-Z, other bytes as they are."""
    return bytes(b - 0x20 if 0x61 <= b <= 0x7A else b for b in data)


class Text:
    """What a run says of one text: its group, a real text's genre, the note
    written for people ('' when none), the SHA-256 of each cut it read (in
    ascending size) and the path of the user's file (None otherwise)."""

    def __init__(self, group, genre=None, note="", hashes=(), path=None, path_display=None):
        self.group, self.genre, self.note, self.hashes, self.path = group, genre, note, list(hashes), path
        # The path as the console shows it.
        self.path_display = path_display if path_display is not None or path is None else printable(path)


class Record:
    """One case; see the module's text."""

    __slots__ = ("name", "contender", "kind", "rule", "text", "group", "genre", "size", "needle",
                 "needle_bytes", "needle_display", "every", "plan", "parsed", "answer", "bytes_read", "noise")

    def __init__(self, name, **fields):
        self.name = name
        for slot in self.__slots__[1:]:
            setattr(self, slot, fields.get(slot))
        self.every = bool(self.every)
        self.plan = bool(self.plan)
        self.parsed = bool(self.parsed)


class Sweep:
    """A sweep's file, read; see the module's text."""

    def __init__(self, source, context, runs, fmt):
        self.source = source
        self.context = context
        self.runs = runs
        self.format = fmt
        self.cases = {}
        self.contenders = {}
        self.texts = {}
        self.skipped = {key[len("skipped "):]: value for key, value in context.items()
                        if key.startswith("skipped ")}
        self.classes = {key[len("class "):]: value for key, value in context.items()
                        if key.startswith("class ") and isinstance(value, str)}
        self.quick = context.get("quick") if isinstance(context.get("quick"), str) else None
        self.set = context.get("set") if isinstance(context.get("set"), str) else None
        self.dispatch = {}
        self.core_cache_bytes = core_cache_bytes(context)
        self.recorded = set()  # the names of the cases the file holds a record of
        self._needles = {}
        self._displays = {}  # the needles' display forms, where the file holds them
        self._derived = {}  # format 0: the case-folding needles made from their exact ones

    def kind(self, contender):
        """routine, library, prebuilt or floor (a contender the run does not
        know: the floor's name is the floor, any other a routine)."""
        known = self.contenders.get(contender)
        if known is not None and known[0] is not None:
            return known[0] if known[0] in rules.KINDS else rules.ROUTINE
        return rules.FLOOR if contender == rules.FLOOR_CONTENDER else rules.ROUTINE

    def rule(self, contender):
        """The contender's byte rule, or None when the run does not say."""
        known = self.contenders.get(contender)
        return known[1] if known is not None and known[1] else None

    def text(self, name):
        """The Text of that name; one the run does not describe gets the
        group its name gives (the program's families, "file", else real)."""
        known = self.texts.get(name)
        return known if known is not None else Text(_group_by_name(name))

    def needle_bytes(self, text, needle, size):
        """A needle's bytes on a text at a size (or at any size, for the user's
        file), None when the run does not say."""
        for key in ((text, size, needle), (text, None, needle)):
            if key in self._needles:
                return self._needles[key]
        return self._derived.get((text, size, needle))

    def needle_display(self, text, needle, size):
        """A needle's display form as the console shows it (as needle_bytes
        finds it), None when the run does not say."""
        for key in ((text, size, needle), (text, None, needle)):
            if key in self._displays:
                return self._displays[key]
        data = self.needle_bytes(text, needle, size)
        return None if data is None else printable(data)

    def needles(self):
        """{(text, size, needle): bytes} of every needle the run records (size
        None for the user's file), in the run's order."""
        return dict(self._needles)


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


def _group_by_name(text):
    if text in rules.ADVERSARIAL_TEXTS or text.startswith(rules.ADVERSARIAL_PREFIX):
        return rules.ADVERSARIAL
    if text in rules.SYNTHETIC_TEXTS or text == rules.PLAN:
        return rules.SYNTHETIC
    return rules.FILE if text == rules.FILE_TEXT else rules.REAL


def read(doc, source="sweep.json"):
    """The Sweep of a parsed document; SweepFileError when it is none."""
    if not isinstance(doc, dict) or not isinstance(doc.get("benchmarks"), list):
        raise SweepFileError(f"{source}: no \"benchmarks\" list: not searchsweep's JSON output")
    context = doc.get("context", {})
    context = context if isinstance(context, dict) else {}
    own = doc.get(KEY)
    if own is None:
        return _format_zero(source, context, doc["benchmarks"])
    fmt = own.get("format") if isinstance(own, dict) else None
    if fmt not in FORMATS[1:] or isinstance(fmt, bool):
        raise SweepFileError(f"{source}: the sweep's record is of format {fmt!r}; this reader reads formats "
                             f"{', '.join(map(str, FORMATS[1:]))} and files without the record (format 0)")
    return _format_one(source, context, doc["benchmarks"], own, fmt)


def _names(runs):
    """The run names in the order of their first appearance."""
    seen = {}
    for run in runs:
        if isinstance(run, dict):
            name = run.get("run_name") or run.get("name")
            if isinstance(name, str) and name:
                seen.setdefault(name, None)
    return list(seen)


def _recorded_noise(case):
    """A format-2 case's {figure: (spread, noisy)} as the run judged them."""
    noise = {}
    for figure, mark in case["noise"].items():
        spread = mark["spread"]
        noise[figure] = (-1.0 if spread is None else float(spread), mark["noisy"] is True)
    return noise


def _format_one(source, context, runs, own, fmt):
    sweep = Sweep(source, context, runs, fmt)
    run = own.get("run") if isinstance(own.get("run"), dict) else {}
    for c in run.get("contenders", []):
        sweep.contenders[c["name"]] = (c["kind"], c["rule"])
    sweep.dispatch = dict(run.get("dispatch", {}))
    for i in run.get("inputs", []):
        hashes = [cut["sha256"] for cut in i.get("cuts", [])]
        path = bytes.fromhex(i["paths_hex"][0]) if i.get("package") is None and i.get("paths_hex") else None
        shown = i["paths_display"][0] if path is not None and fmt == FORMAT else None
        sweep.texts[i["text"]] = Text(rules.FILE if i.get("package") is None else rules.REAL, i.get("genre"),
                                      _note(context, i["text"]), hashes, path, shown)
    records = {}
    for c in own.get("cases", []):
        group = rules.SYNTHETIC if c["group"] == rules.PLAN else c["group"]
        needle_bytes = bytes.fromhex(c["needle_hex"]) if c["needle_hex"] else None
        record = Record(c["name"], contender=c["contender"], kind=c["kind"], rule=c["rule"], text=c["text"],
                        group=group, genre=c.get("genre"), size=c["size"], needle=c["needle"],
                        needle_bytes=needle_bytes, needle_display=c["needle_display"] if fmt == FORMAT else None,
                        every=c["occurrences"] == "every", plan=c["group"] == rules.PLAN,
                        parsed=True, answer=c["answer"], bytes_read=c["bytes_read"],
                        noise=_recorded_noise(c) if fmt == FORMAT else None)
        records[record.name] = record
        sweep.recorded.add(record.name)
        if not record.plan:
            # A plan row's contender may be one the roster does not race
            # (InstrCi_m2 has only its rows): the run's list is the roster.
            sweep.contenders.setdefault(record.contender, (record.kind, record.rule))
            known = sweep.texts.get(record.text)
            if known is None:
                sweep.texts[record.text] = Text(group, record.genre, _note(context, record.text))
            else:
                known.group, known.genre, known.note = group, record.genre, _note(context, record.text)
            if needle_bytes is not None:
                key = (record.text, None if group == rules.FILE else record.size, record.needle)
                sweep._needles[key] = needle_bytes
                if record.needle_display is not None:
                    sweep._displays[key] = record.needle_display
    # A run's name without a record (a run of no case of the sweep's) is
    # read by its name alone.
    for name in _names(runs):
        sweep.cases[name] = records.get(name) or _record_of_name(sweep, name, {})
    _convert_noise(sweep)
    return sweep


def _note(context, text):
    value = context.get(f"text {text}")
    return value.strip() if isinstance(value, str) else ""


SHA256 = re.compile(r"sha256[^;]*?([0-9a-f]{64})")


def _format_zero(source, context, runs):
    sweep = Sweep(source, context, runs, 0)
    for key, value in context.items():
        if key.startswith("kind ") and isinstance(value, str):
            name = key[len("kind "):]
            value = rules.KIND_ALIASES.get(value.strip(), value.strip())
            sweep.contenders[name] = (value, sweep.contenders.get(name, (None, None))[1])
        elif key.startswith("match ") and isinstance(value, str) and value.strip():
            name = key[len("match "):]
            sweep.contenders[name] = (sweep.contenders.get(name, (None, None))[0], value.strip())
        elif key.startswith("dispatch ") and isinstance(value, str):
            sweep.dispatch[key[len("dispatch "):]] = value
        elif key.startswith("text ") and isinstance(value, str):
            text = key[len("text "):]
            first = value.split()[0].rstrip(",:;") if value.split() else None
            group = first if first in rules.GROUPS else _group_by_name(text)
            genre = context.get(f"genre {text}")
            genre = genre.strip() if isinstance(genre, str) and genre.strip() else None
            words = value.split(" bytes;")[0].split()
            shown = " ".join(words[1:-1]) if group == rules.FILE and len(words) >= 3 and words[0] == "file" else None
            path = unprintable(shown) if shown is not None else None
            sweep.texts[text] = Text(group, genre, value.strip(), SHA256.findall(value), path, shown)
        elif key.startswith("needle ") and isinstance(value, str):
            sized, parts = needle_key(key[len("needle "):]), key[len("needle "):].split("/")
            key = sized if sized is not None else (parts[0], None, parts[1]) if len(parts) == 2 else None
            if key is not None:
                sweep._needles[key] = unprintable(value)
                sweep._displays[key] = value
    # A genre without a text's sentence: the text's group by its name.
    for key, value in context.items():
        if key.startswith("genre ") and key[len("genre "):] not in sweep.texts and isinstance(value, str):
            text = key[len("genre "):]
            sweep.texts[text] = Text(_group_by_name(text), value.strip() or None)
    labels = {}
    for run in runs:
        if isinstance(run, dict) and isinstance(run.get("label"), str):
            name = run.get("run_name") or run.get("name")
            if isinstance(name, str) and run.get("error_occurred") is not True:
                labels.setdefault(name, run["label"])
    for name in _names(runs):
        sweep.cases[name] = _record_of_name(sweep, name, labels)
    _convert_noise(sweep)
    return sweep


def number(run, key):
    """A run's counter `key` as a float, None when it has none (or not a
    number)."""
    value = run.get(key)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return None
    return float(value)


def _convert_noise(sweep):
    """Each record the run did not judge (format 0, format 1, a run without a
    record) gets its noise by searchsweep's rule (sweep/run/CaseTally.h),
    judged from the counters as the file writes them."""
    pending = {name for name, record in sweep.cases.items() if record.noise is None}
    if not pending:
        return
    failed, cv, repetitions = set(), {}, {}
    for run in sweep.runs:
        if not isinstance(run, dict):
            continue
        name = run.get("run_name") or run.get("name")
        if name not in pending:
            continue
        if run.get("error_occurred") is True:
            failed.add(name)
            continue
        for figure, (cycles_counter, _, _, floor_counter) in rules.FIGURE_COUNTERS.items():
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") != "cv":
                    continue
                cycles = number(run, cycles_counter)
                cycles = number(run, "real_time") if cycles is None else cycles
                value = number(run, floor_counter)
                value = cycles if value is None else value
                if value is not None:
                    cv[(name, figure)] = value
            elif number(run, rules.BYTE_COUNTER) is not None:
                cycles = number(run, cycles_counter)
                if cycles is not None and math.isfinite(cycles) and cycles > 0:
                    repetitions.setdefault((name, figure), []).append(cycles)
    for name in pending:
        noise = {}
        for figure in rules.FIGURE_COUNTERS:
            spread = cv.get((name, figure), -1.0)
            lowest = sorted(repetitions.get((name, figure), []))
            if name not in failed and len(lowest) >= 2:
                spread = lowest[1] / lowest[0] - 1
            noise[figure] = (spread, name not in failed and spread > rules.NOISY_VARIATION + 1e-9)
        sweep.cases[name].noise = noise


def _derived_needle(sweep, text, needle, size):
    """A format-0 needle's bytes: as the context has them, or a case-folding
    needle's from its exact one's, as the sweep makes them."""
    found = sweep.needle_bytes(text, needle, size)
    if found is not None:
        return found
    base, suffix = split_needle(needle)
    exact = sweep.needle_bytes(text, base, size)
    if exact is None:
        return None
    if suffix is None or suffix == "lc":
        return exact
    return _raise_case(exact) if sweep.text(text).group in rules.MADE else _swap_case(exact)


def _record_of_name(sweep, name, labels):
    """A case's record from its name, the context and its label."""
    n = Name(name)
    if n.plan:
        return Record(name, contender=n.contender, kind=sweep.kind(n.contender), rule=sweep.rule(n.contender),
                      text=rules.PLAN, group=rules.SYNTHETIC, plan=True, parsed=True, needle=n.contender)
    if not n.parsed:
        return Record(name)
    text = sweep.text(n.text)
    data = _derived_needle(sweep, n.text, n.needle, n.size)
    if data is not None:
        sweep._derived.setdefault((n.text, n.size, n.needle), data)
    kind = sweep.kind(n.contender)
    answer = None
    label = labels.get(name, "")
    word = label.split()
    if word[:1] == ["none"]:
        answer = -1
    elif len(word) >= 2 and word[0] in ("at", "count") and word[1].isdigit():
        answer = int(word[1])
    if n.every != (word[:1] == ["count"]):
        answer = None
    if n.every or kind == rules.FLOOR:
        read_bytes = n.size
    elif answer is None:
        read_bytes = None
    elif answer < 0:
        read_bytes = n.size
    else:
        length = len(data) if data is not None else needle_length(n.needle)
        read_bytes = min(n.size, answer + (length or 1))
    return Record(name, contender=n.contender, kind=kind, rule=sweep.rule(n.contender), text=n.text,
                  group=text.group, genre=text.genre, size=n.size, needle=n.needle, needle_bytes=data,
                  every=n.every, plan=False, parsed=True, answer=None if kind == rules.FLOOR else answer,
                  bytes_read=read_bytes)


def table(path):
    """({key: text} of the '# key: text' lines at the top, [row dicts]) of a
    CSV record; SweepFileError when it cannot be read or holds no row."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise SweepFileError(f"cannot read {path}: {e.strerror}") from None
    header = {}
    while lines and lines[0].startswith("#"):
        key, _, text = lines.pop(0)[1:].strip().partition(": ")
        header[key] = text
    rows = list(csv.DictReader(line for line in lines if line))
    if not rows:
        raise SweepFileError(f"{path}: no rows")
    return header, rows


# The columns of a compact sweep record's CSV: one line per case, its figures
# as the reporter reads them (the lowest repetition, per_floor over the
# floor's pace), its spread (the second-lowest repetition over the lowest)
# and its error when it failed. Records with a "cv" column instead of
# "spread" hold each case's median and its coefficient of variation, and are
# read so.
COMPACT_FIELDS = ["name", "repetitions", "cycles/B", "cycles/call", "per_floor", "ticks/call", "count", "label",
                  "spread", "cycles_cv", "error"]


def _float(text):
    return float(text) if text != "" else None


def compact(rows, context):
    """A compact record's run (its CSV rows, its context) as Google
    Benchmark's JSON, as much of it as the reader reads: each case's figure
    and spread. Its cases are read by their names (format 0)."""
    benchmarks = []
    for row in rows:
        name = row["name"]
        reps = int(row["repetitions"]) if row["repetitions"] else 1
        if row["error"]:
            benchmarks.append({"name": name, "run_name": name, "run_type": "iteration", "error_occurred": True,
                               "error_message": row["error"], "repetitions": reps})
            continue
        lowest = "spread" in row
        median = {"name": name + ("_min" if lowest else "_median"), "run_name": name, "run_type": "aggregate",
                  "aggregate_name": "min" if lowest else "median", "repetitions": reps, "label": row["label"]}
        cv = {"name": name + "_cv", "run_name": name, "run_type": "aggregate", "aggregate_name": "cv",
              "repetitions": reps}
        for key in ("cycles/B", "cycles/call", "per_floor", "ticks/call", "count"):
            if _float(row[key]) is not None:
                median[key] = _float(row[key])
        if _float(row["cycles_cv"]) is not None:
            cv["cycles/call"] = _float(row["cycles_cv"])
        if lowest and _float(row["spread"]) is not None:
            cv["cycles/call"] = _float(row["spread"])
        elif not lowest and _float(row["cv"]) is not None and row["per_floor"] != "":
            cv["per_floor"] = _float(row["cv"])
        benchmarks += [median, cv]
    return {"context": context, "benchmarks": benchmarks}



# --- the console's closing lines ---------------------------------------------
# searchsweep ends a run with lines on stderr that begin "searchsweep: ": the
# cases done, run and refused, the timed batches, the one-off calls' time and
# the floor's noise. A record keeps them as the run printed them.

CLOSING_START = re.compile(r"searchsweep: ("
                           r"\d+ of \d+ cases done in|\d+ cases run|\d+ timed batches|"
                           r"[0-9.]+ s of [0-9.]+ s spent on the one-off calls|the floor is noisy)")

# Each figure's name and the pattern that finds it in the closing lines,
# joined by spaces; an integer where its text has no point.
CLOSING_FIGURES = (
    ("cases", r"(\d+) cases run"),
    ("skipped", r"(\d+) skipped by contract"),
    ("wrong", r"(\d+) wrong-result reports"),
    ("noisy", r"(\d+) noisy cases"),
    ("batches", r"(\d+) timed batches"),
    ("left out", r"(\d+) of them disturbed and left out"),
    ("kept disturbed", r"(\d+) kept disturbed"),
    ("waiting", r"([0-9.]+) s of [0-9.]+ s spent waiting"),
    ("spent", r"[0-9.]+ s of ([0-9.]+) s spent waiting"),
    ("one-off", r"([0-9.]+) s of [0-9.]+ s spent on the one-off calls"),
    ("one-off of", r"[0-9.]+ s of ([0-9.]+) s spent on the one-off calls"),
)


def closing_lines(console):
    """The closing lines of a run's console (its stderr, CR or LF ending
    the progress line's rewrites), in their order."""
    return [line for line in console.replace("\r", "\n").split("\n") if CLOSING_START.match(line)]


AGGREGATES = ("mean", "median", "stddev", "cv", "min", "max")


def console_run(line):
    """(run name, aggregate) of a line of Google Benchmark's console table
    (its first column, NAME_AGGREGATE; aggregate None for a repetition's
    line), or None for an empty line."""
    words = line.split(" ", 1)
    if not words[0]:
        return None
    name, _, aggregate = words[0].rpartition("_")
    return (name, aggregate) if name and aggregate in AGGREGATES else (words[0], None)


PROGRESS = re.compile(r"searchsweep: cases (\d+) of (\d+) done, ")


def progress(line):
    """(cases done, cases in all) of a progress line of the console, or None
    for a line of another kind."""
    m = PROGRESS.match(line)
    return (int(m.group(1)), int(m.group(2))) if m else None


def closing(lines):
    """{figure: value} of the figures of CLOSING_FIGURES that a run's closing
    lines give (an int, or a float where the text has a point); a figure the
    lines do not give is absent."""
    text = " ".join(lines)
    out = {}
    for key, pattern in CLOSING_FIGURES:
        m = re.search(pattern, text)
        if m is not None:
            out[key] = float(m.group(1)) if "." in m.group(1) else int(m.group(1))
    return out
