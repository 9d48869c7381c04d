"""What ASCII case-folding does to a needle: it takes A-Z as equal to a-z and
nothing else, so a letter with case outside ASCII (Greek, Cyrillic, Latin
with accents) is left as it is, and a needle without an ASCII letter is
searched exactly as the exact contenders search it.

  letters        (letters with case outside ASCII, all letters with case) in
                 a needle's bytes read as UTF-8 (what is not UTF-8 counts as
                 no letter)
  folds_nothing  whether a case-folding case's needle holds no ASCII letter,
                 so that its folded search is the exact one
  unfolded_note  the words a text's folding rows carry when the text's
                 needles hold letters that ASCII folding leaves unfolded
"""
from .results import split_needle


def letters(data):
    """(outside, cased): how many of the needle's letters that have an upper
    and a lower case lie outside ASCII, and how many have a case at all."""
    text = data.decode("utf-8", errors="replace")
    cased = [c for c in text if c.lower() != c.upper()]
    return sum(1 for c in cased if not c.isascii()), len(cased)


def _has_ascii_letter(data):
    return any(0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A for b in data)


def folds_nothing(results, text, needle, size):
    """True when the needle is a case-folding one whose exact needle's bytes
    the run records and they hold no ASCII letter; False otherwise (an exact
    needle, or bytes not recorded)."""
    base, suffix = split_needle(needle)
    if suffix is None:
        return False
    data = results.needle_bytes(text, base, size)
    return data is not None and not _has_ascii_letter(data)


def unfolded_note(results, text, needle, size):
    """'' when ASCII folding folds every cased letter of the needle and it has
    an ASCII letter; else a sentence saying how many letters it leaves
    unfolded, and, for a needle without an ASCII letter, that its case-folding
    rows are the exact search."""
    data = results.needle_bytes(text, needle, size)
    if data is None:
        return ""
    outside, cased = letters(data)
    if not _has_ascii_letter(data):
        unfolded = (f", and of its {cased} letter{'' if cased == 1 else 's'} with case ASCII folding leaves "
                    f"{'it' if cased == 1 else 'all'} unfolded") if outside else ""
        return (f"Case-folding here is ASCII-only (A-Z with a-z) and this needle holds no ASCII letter{unfolded}: "
                "folded it is the exact needle, so the case-folding rows answer the exact search's question and "
                "are in no ranking.")
    if not outside:
        return ""
    return (f"Case-folding here is ASCII-only (A-Z with a-z): it leaves {outside} of the needle's {cased} "
            f"letters with case unfolded, those outside ASCII, so they match only as written.")
