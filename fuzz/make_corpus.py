#!/usr/bin/env python3
"""Writes the seed corpus: the literal cases of the routines' unit tests in the
fuzz targets' input layout (see FuzzInput.h). Run from anywhere; it rewrites
fuzz/corpus/NAME/ next to this script. The files are committed."""
import pathlib
import shutil
import struct

INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


def encode(text, pattern, start=0, mode=0, resume=0, flags=0):
    if isinstance(text, str):
        text = text.encode("latin-1")
    if isinstance(pattern, str):
        pattern = pattern.encode("latin-1")
    raw_start = 0x8000 if start == INT32_MIN else 0x7FFF if start == INT32_MAX else start & 0xFFFF
    raw_mode = 0x80 if mode == INT32_MIN else mode & 0xFF
    assert len(pattern) < 256
    return bytes([flags, raw_mode]) + struct.pack("<H", raw_start) + bytes([resume, len(pattern)]) + pattern + text


# (text, pattern, start) rows; start is ignored by routines that take none.
X = "x" * 15
SCAN = [
    ("hello world", "o", 0), ("hello world", "o", 5), ("hello world", "o", 11), ("xwings", "wings", 0),
    ("abc", "abcd", 0), ("aaab", "aab", 0), ("abc", "abc", 0), ("abcabc", "abc", 1),
    ("aaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaab", 0), ("xabcdefghijklmnopqrstu", "u", 0),
    ("x\xff\x80\xff", "\x80\xff", 0), ("abc", "", 0), ("abc", "c", 4), ("abc", "c", -1),
    (X + "wings", "wings", 0), (X + "a", "ab", 0), ("x" * 14 + "abcdef", "abcdefg", 0),
    ("qwiqqwingsq" + "y" * 60, "wings", 0), ("", "a", 0), ("abababac", "abac", 0),
]
ISTRING = [
    ("abcabc", "bc", INT32_MIN), ("abcabc", "bc", 0), ("abcabc", "bc", 1), ("abcabc", "bc", 5),
    ("abcabc", "bc", 6), ("abcabc", "bc", INT32_MAX), ("abc", "abc", 1), ("", "", 1), ("abc", "", 4),
    ("abc", "", 5), ("zzaaa", "abc", 1), ("xaaaa", "aabc", 1), ("abcxbc", "xbc", 1), ("\xff\x80\xff", "\x80\xff", 1),
    ("aaab", "aab", 1), ("abc", "c", 3),
]
# (text, pattern, start, mode) rows for InstrCi.
INSTRCI = [
    ("pigs have WINGS and wings", "Wings", 1, 1), ("pigs have WINGS and wings", "Wings", 1, 2),
    ("pigs have WINGS and wings", "Wings", 1, INT32_MIN), ("pigs have WINGS and wings", "Wings", 1, 0),
    ("AB", "ab", 1, 1), ("abcabc", "bc", 3, 0), ("abcabc", "bc", 7, 0), ("xa ya", "a", 1, 0), ("xa ya", "a", 1, 1),
    ("xAbA", "a", 1, 2), ("have wings", "wings ", 1, 1), ("have wings", "wings  ", 1, 1), ("xa", "a ", 1, 1),
    ("x\ty", ")y", 1, 1), ("\xdf", "\xff", 1, 1), ("z\x80\xa0", "\xa0\x80", 1, 2), ("@", "`", 1, 2),
    ("wingS", "Wings", 1, 2), ("abab", "bab", 1, 0), ("abc", "", 1, 1), ("", " ", 1, 1),
    ("abc", "c", 99, 1), ("abc", "a", -1, 0), ("abcabc", "bc", 0, 0),
]
KESTRUM = [
    ("", ""), ("abc", ""), ("", "a"), ("ab", "abcd"), ("abc", "abcd"), ("abc", "c"), ("abc", "abc"), ("aaaa", "aa"),
    ("abcabd", "abd"), ("abcabc", "cab"), ("xAbC", "abc"), ("xabc", "ABC"), ("zz wINgs", "Wings"),
    ("\xC0\xE0", "\xE0"), ("abcD", "ABCd"), ("\x5B", "\x7B"), ("\x40", "\x60"), ("x\x40\x5B", "\x60\x7B"),
    ("x\xC0\xE0", "\xC0\xE0"), ("pigs have wings and fly", "wings"),
]
# (text, pattern, start, flags) rows for BoyerMoore; flag 4 passes a negative length.
BOYERMOORE = [
    ("abcab", "a", 0, 0), ("abcab", "ab", 0, 4), ("", "", 0, 0), ("ab", "abc", 0, 0), ("", "ab", 0, 0),
    ("abc", "abc", 0, 0), ("abc", "bc", 0, 0), ("aaaa", "aa", 0, 0), ("abcabc", "bc", 2, 0), ("abcabc", "bc", 5, 0),
    (b"xa\0b\0", b"\0b", 0, 0), (b"ab\0\0", b"\0\0", 0, 0), ("aabba", "bbb", 0, 0), ("axaaba", "aba", 0, 0),
    ("abab", "ab", 1, 0), ("abcabc", "bc", -1, 0), ("abcabc", "bc", INT32_MIN, 0),
    ("pigs have wongs, pigs have wings", "wings", 0, 0), ("pigs have wings", "wings", 11, 1),
]
# (text, pattern) rows for PairBlock: raw bytes, zeros included; the folded
# forms run on the same inputs.
PAIRBLOCK = [
    ("", ""), ("abc", ""), ("", "a"), ("ab", "abc"), ("a", "a"), ("xA", "a"), ("WINGS wings", "wings"),
    ("pigs have wongs", "wings"), ("wiqgs wings", "wings"), ("@[`{", "`"), ("@AZ[", "`az{"), ("`AZ{", "`az{"),
    ("\xc1\xe1", "\xe1\xc1"), (b"a\0b", b"\0b"), (b"\0\0\0", b"\0\0"), ("x" * 63 + "wings", "wings"),
    ("x" * 127 + "wingS", "Wings"), ("x" * 100 + "wi" + "x" * 20 + "wings", "wings"),
    ("x" * 64 + "q" * 70 + "r", "q" * 70 + "r"), ("q" * 70, "q" * 70 + "r"),
]


def rows(name):
    if name in ("finstr", "InstrQX", "InStringV"):
        for i, (t, p, s) in enumerate(SCAN):
            yield encode(t, p, s, flags=i % 4)
    elif name == "istring":
        for i, (t, p, s) in enumerate(ISTRING + [(t, p, 1) for t, p, _ in SCAN]):
            yield encode(t, p, s, flags=i % 4)
    elif name == "InstrCi":
        for i, (t, p, s, m) in enumerate(INSTRCI):
            yield encode(t, p, s, m, resume=3 if s == 0 else 0, flags=i % 4)
    elif name in ("BMKestrum", "BMiKestrum"):
        for i, (t, p) in enumerate(KESTRUM):
            yield encode(t, p, flags=i % 4)
    elif name == "PairBlock":
        for i, (t, p) in enumerate(PAIRBLOCK):
            yield encode(t, p, flags=i % 4)
    elif name == "BoyerMoore":
        for i, (t, p, s, f) in enumerate(BOYERMOORE):
            yield encode(t, p, s, flags=f | (i % 4))


def main():
    root = pathlib.Path(__file__).resolve().parent / "corpus"
    for name in ("finstr", "InstrQX", "InStringV", "istring", "InstrCi", "BoyerMoore", "BMKestrum", "BMiKestrum",
                 "PairBlock"):
        folder = root / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for i, data in enumerate(rows(name)):
            (folder / f"seed{i:02d}").write_bytes(data)


if __name__ == "__main__":
    main()
