"""Figures a reader should not take as they stand, and results that answer
another question than the exact search's.

  floor_ratio   a case's ×floor: its cost per byte it had to read over the
                floor's cost per byte of the same text (the one place the
                ratio to the floor is read)
  suspicious    cases below the floor, floors whose variation is over the
                NOISY bar, with what to do about them
  differing     case-folding cases whose count (every occurrence) or first
                match (first occurrence) differs from ASCII folding's on the
                same needle: their rule matches other bytes as well

A search that looks at every byte cannot beat strlen reading them once, so a
case below the floor is either a skip search reading only some bytes (Boyer-
Moore, Horspool with a long needle) or a figure that is off; a floor that
varies makes every ×floor on its text doubtful.
"""
from . import rules
from .tables import count_shown, sizename

ADVICE = ("Rerun these cases (`--benchmark_filter=` with their names) pinned to one processor "
          "(`--sweep_cpu=N`) on a quiet machine, or with more repetitions (`--benchmark_repetitions=N`); a skip search "
          "(Boyer-Moore, Horspool) with a long needle reads only some of the bytes, and a routine on wider vectors "
          "than the C library's strlen variant may read them faster, so either may be below the floor honestly.")
# What to do about a case below the floor that matched early: nothing that
# a quieter rerun would change.
EARLY_ADVICE = ("A case that read only the start of its text (to its first match) is held against the floor's pace "
                "over the whole text: where the whole text lies past a cache that its start fits in, the floor is "
                "slower per byte than the start can be read, so such a figure below the floor is the match's place, "
                "not noise, and a rerun does not change it; a whole-text case (`/all`, or an absent needle) at the "
                "same size is the one to hold against the floor.")
BELOW, NOISY_FLOOR = "below the floor", "noisy floor"
# A case below the floor that read at most this share of its text.
EARLY_SHARE = 0.5


def floor_case(results, text, size):
    """The floor's case on the text at that size (its first-occurrence one,
    else its every-occurrence one), or None."""
    found = None
    for case in results.figured():
        n = case.parsed
        if n.parsed and n.text == text and n.size == size and results.kind(n.contender) == rules.FLOOR:
            if not n.every:
                return case
            found = found or case
    return found


def floor_ratio(results, case, floor):
    """The case's cost per byte it had to read (Results.bytes_read: up to
    its first match's end, or the whole text) over the floor's per byte of
    the text; from the case's per_floor where the run paired it with the
    floor, else from the two figures. None without a floor."""
    if case.per_floor is not None:
        whole = case.per_floor
    elif floor is None or not floor.per_call or case.per_call is None:
        return None
    else:
        whole = case.per_call / floor.per_call
    size = case.parsed.size
    read = results.bytes_read(case) or size
    return whole * size / read


def suspicious(results):
    """{case name: (what, line)}, in the file's order: every case below the
    floor and every floor whose variation is over the NOISY bar."""
    out = {}
    floors = {}
    for case in results.figured():
        n = case.parsed
        if not n.parsed:
            continue
        if results.kind(n.contender) == rules.FLOOR:
            if case.noisy:
                out[case.name] = (NOISY_FLOOR, f"the floor's two lowest repetitions differ by {100 * case.spread:.1f}% "
                                               f"(over {rules.NOISY_VARIATION:.0%}): every ×floor on "
                                               f"{n.text} {sizename(n.size)}"
                                               f"{', every occurrence,' if n.every else ''} is doubtful")
            continue
        key = (n.text, n.size)
        if key not in floors:
            floors[key] = floor_case(results, n.text, n.size)
        ratio = floor_ratio(results, case, floors[key])
        if ratio is not None and ratio < 1:
            read = results.bytes_read(case) or n.size
            line = f"{ratio:.2f}× the floor per byte it read"
            if read <= EARLY_SHARE * n.size:
                line += (f": it read {sizename(read)} of the text's {sizename(n.size)} (to its first match), "
                         "the floor all of it")
            out[case.name] = (BELOW, line)
    return out


def early(results, name):
    """Whether a case below the floor read at most EARLY_SHARE of its text."""
    case = results.cases[name]
    read = results.bytes_read(case) or case.parsed.size
    return read <= EARLY_SHARE * case.parsed.size


def differing(results):
    """{case name: line} for every case-folding case whose count or first
    match is not that of the ASCII-folding contenders on the same text,
    needle and size (the rule of strcasestr and of most folding searches):
    a bit-5 or Latin-1 fold also matches bytes that ASCII folding keeps
    apart, so its figure answers another question."""
    reference = {}
    for case in results.figured():
        n = case.parsed
        if n.parsed and results.rule(n.contender) == rules.REFERENCE_FOLDING:
            value = case.count if n.every else case.at
            if value is not None:
                reference.setdefault((n.text, n.needle, n.size, n.every), value)
    out = {}
    for case in results.figured():
        n = case.parsed
        if not n.parsed or not results.folding(n.contender):
            continue
        own = case.count if n.every else case.at
        want = reference.get((n.text, n.needle, n.size, n.every))
        if own is None or want is None or own == want:
            continue
        rule = rules.RULE_WORDS.get(results.rule(n.contender), results.rule(n.contender))
        if n.every:
            out[case.name] = f"{rule} folding counts {count_shown(own)} where ASCII folding counts {count_shown(want)}"
        else:
            def where(at):
                return "none" if at < 0 else f"at {at}"
            out[case.name] = f"{rule} folding finds the first match {where(own)}, ASCII folding {where(want)}"
    return out
