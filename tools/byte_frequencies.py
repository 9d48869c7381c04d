#!/usr/bin/env python3
"""Writes search/pair/ByteFrequency.h: how common each byte value is in the
real texts the Debian packages of tools/install-packages install (the same
files as the sweep's real texts, sweep/inputs/RealTexts.cpp), for a choice of
PairBlock's probe bytes by rarity.

Each of the five texts (English, Russian and Chinese prose from the fortunes
packages, C++ source from libstdc++'s headers, machine code from the C
library) counts alike: a byte's share of each text is averaged over the five,
so the 2 MiB of machine code does not outweigh the prose. The table holds the
averaged share scaled to 0..65535, rounded up, so that a byte any text holds
never scores 0 and only a byte none of them holds does.

  tools/byte_frequencies.py            rewrite the header beside PairBlock
  tools/byte_frequencies.py --check    exit 1 if the committed header differs
"""
import pathlib
import sys

FORTUNES = pathlib.Path("/usr/share/games/fortunes")
TEXTS = {
    "english": [FORTUNES / name for name in ("computers", "cookie", "definitions", "people", "science",
                                             "songs-poems", "politics")],
    "russian": [FORTUNES / "ru" / name for name in ("knowledge", "polit", "love", "education", "murphy", "life",
                                                    "flirt", "book", "friendship")],
    "chinese": [FORTUNES / "chinese"],
    "csource": [pathlib.Path("/usr/include/c++/12/bits") / name
                for name in ("stl_algo.h", "random.h", "basic_string.h", "cow_string.h", "ranges_algo.h",
                             "random.tcc", "regex.h", "locale_facets.h", "hashtable.h", "stl_iterator.h")],
    "elf": [pathlib.Path("/lib/x86_64-linux-gnu/libc.so.6")],
}
HEADER = pathlib.Path(__file__).resolve().parent.parent / "search" / "pair" / "ByteFrequency.h"
SCALE = 65535


def shares():
    """The byte's share of each text, averaged over the texts."""
    total = [0.0] * 256
    for name, files in TEXTS.items():
        counts = [0] * 256
        size = 0
        for path in files:
            data = path.read_bytes()
            size += len(data)
            for value, count in enumerate(_count(data)):
                counts[value] += count
        if size == 0:
            sys.exit(f"byte_frequencies: the {name} text is empty")
        for value in range(256):
            total[value] += counts[value] / size / len(TEXTS)
    return total


def _count(data):
    counts = [0] * 256
    for value in range(256):
        counts[value] = data.count(bytes([value]))
    return counts


def render(table):
    lines = [
        "#pragma once",
        "// How common each byte value is in real text: the table a choice of",
        "// PairBlock's probe bytes by rarity ranks them by (docs/pair-block.md says",
        "// how that rule measured against the probes by position, which the forms",
        "// keep). Written by tools/byte_frequencies.py (do not edit), which says",
        "// which texts and how they are weighed. kByteFrequency[b] is b's share of",
        "// the texts scaled to 0..65535; 0 only for a byte none holds.",
        "#include <cstdint>",
        "",
        "namespace pairblock {",
        "",
        "// Twelve values a row, as written.",
        "// clang-format off",
        "inline constexpr uint16_t kByteFrequency[256] = {",
    ]
    for row in range(0, 256, 12):
        lines.append("    " + " ".join(f"{v}," for v in table[row:row + 12]))
    lines += ["};", "// clang-format on", "", "}  // namespace pairblock", ""]
    return "\n".join(lines)


def main():
    table = [min(SCALE, -int(-share * SCALE // 1)) if share > 0 else 0 for share in shares()]
    text = render(table)
    if "--check" in sys.argv[1:]:
        if HEADER.read_text() != text:
            sys.exit(f"byte_frequencies: {HEADER} differs from the installed texts' table")
        return
    HEADER.write_text(text)


if __name__ == "__main__":
    main()
