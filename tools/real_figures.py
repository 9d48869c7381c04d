"""The docs' blocks of the real texts: their needles, the cases refused for
a zero byte, the counting of occurrences, and the texts' context, from the
real texts' records in results/."""
from records import DocError, Name, needle_key, read_json, record_link, sweepfile
from figure_words import names, quoted

# Each generator takes the root and the document's path and returns its
# block's lines.

NEEDLES_RECORD = "results/real-needles-2026-12-25.json"
REAL_ORDER = ["english", "russian", "chinese", "csource", "elf"]
NEEDLE_ORDER = ["common", "rare", "p16", "p42", "p1024", "none"]
SHOWN = 100
CUT = 60


def needle_cell(display):
    """A needle's display form in a table cell: past SHOWN characters, its
    first CUT or so, cut between whole escapes (\\x0a) and characters."""
    shown = display
    if len(display) > SHOWN:
        shown = ""
        for token in sweepfile.display_tokens(display):
            if len(shown) + len(token) > CUT:
                break
            shown += token
        shown += "…"
    shown = shown.replace("|", "\\|")
    return f"`` {shown} ``" if "`" in shown else f"`{shown}`"


def gen_real_needles(root, doc):
    """docs/sweep.md's table of the real texts' needles and their counts."""
    record = read_json(root, NEEDLES_RECORD)
    counts = record["counts"]
    rows = []
    for key, display in record["needles"].items():
        parts = needle_key(key)
        if parts is None:
            continue
        text, size, needle = parts
        rows.append((text, size, needle, display))
    rows.sort(key=lambda r: (REAL_ORDER.index(r[0]) if r[0] in REAL_ORDER else 99, r[0], r[1],
                             NEEDLE_ORDER.index(r[2]) if r[2] in NEEDLE_ORDER else 99, r[2]))
    out = [f"The needles of the installed versions, with their counts of non-overlapping occurrences "
           f"({record_link(NEEDLES_RECORD, doc)}: `{record['command']}`, {record['date'][:10]}, commit "
           f"{record['commit']}; the counts depend only on the packages' versions, which the record's `texts` "
           f"name). `Folded` is the count of the case-swapped needle under ASCII folding; where "
           f"`InstrCi_m1`'s bit-5 folding counts otherwise, its count follows. Needles past {SHOWN} "
           "characters are cut (`…`); the record holds them whole:", "",
           "| Text | Size | Needle | Bytes | Count | Folded |", "|---|---|---|---|---:|---:|"]
    for text, size, needle, display in rows:
        exact = counts.get(f"memmem/{text}/{needle}/{size}/all")
        folded = counts.get(f"pcre2_jit_ci/{text}/{needle}uc/{size}/all")
        bit5 = counts.get(f"InstrCi_m1/{text}/{needle}uc/{size}/all")
        if exact is None or folded is None:
            raise DocError(f"{NEEDLES_RECORD}: no count of {text}/{needle}/{size}")
        fold = str(folded) if bit5 is None or bit5 == folded else f"{folded}, {bit5}"
        out.append(f"| `{text}` | {size // 1024} KiB | `{needle}` | {needle_cell(display)} | {exact} | {fold} |")
    return out


CONTRACT_RECORD = "results/real-contract-2026-12-25.json"


def contract_groups(root):
    """(record, took the length, refused on bytes 0, refused for every
    occurrence {contender: reason}) from the contract record."""
    record = read_json(root, CONTRACT_RECORD)
    contender = lambda case: Name(case).contender  # noqa: E731
    lengths = sorted({contender(c) for c in record["ran"] if "/elf/" in c}, key=str.lower)
    zero = sorted({contender(c) for c, why in record["skipped"].items() if "/elf/" in c and "zero byte" in why},
                  key=str.lower)
    counting = {contender(c): why for c, why in record["skipped"].items()
                if "/english/" in c and c.endswith("/all")}
    return record, lengths, zero, counting


def gen_zero_bytes(root, doc):
    """docs/sweep.md's lists of the contenders that take the text's length and
    the zero-terminated ones, from the contract record."""
    record, lengths, zero, _ = contract_groups(root)
    return [f"In the run of {record_link(CONTRACT_RECORD, doc)} (commit {record['commit']}, every contender "
            f"library installed), the contenders that take the text's length saw the bytes as they are: "
            f"{names(lengths)}; the zero-terminated ones, {', '.join(f'`{z}`' for z in zero)} and the floor "
            "`floor_strlen`, were refused:"]


def gen_zero_bytes_short(root, doc):
    """The README's list of the zero-terminated contenders."""
    record, _, zero, _ = contract_groups(root)
    return [f"Zero-terminated ones ({', '.join(f'`{z}`' for z in zero)} and the `strlen` floor) would stop at the first 0, so they "
            f"are refused on such a text, with the reason listed ({record_link(CONTRACT_RECORD, doc)}). No byte "
            "is changed."]


def gen_counting(root, doc):
    """The contenders refused for every occurrence, with their reasons."""
    record, _, _, counting = contract_groups(root)
    reasons = {}
    for contender, why in sorted(counting.items(), key=lambda x: x[0].lower()):
        reasons.setdefault(why, []).append(contender)
    return ["Refused for every occurrence, with the reason listed (" + record_link(CONTRACT_RECORD, doc) + "): "
            + "; ".join(f"{names(who)} ({why})" for why, who in reasons.items()) + "."]


def needles_context(root):
    record = read_json(root, NEEDLES_RECORD)
    return ({f"text {k}": v for k, v in record["texts"].items()}, f"{{link}}, {record['machine']}",
            NEEDLES_RECORD)


def contract_context(root):
    record = read_json(root, CONTRACT_RECORD)
    return ({f"skipped {k}": v for k, v in record["skipped"].items()}, f"{{link}}, {record['machine']}",
            CONTRACT_RECORD)


GENERATORS = {
    "context-real-text": quoted(needles_context, ["text english"]),
    "context-zero-byte": quoted(contract_context, ["skipped strstr/elf/common/65536"]),
    "real-needles": gen_real_needles,
    "zero-bytes": gen_zero_bytes,
    "zero-bytes-short": gen_zero_bytes_short,
    "counting": gen_counting,
}
