"""docs/timing.md's figures of the one-off figure against the repeated one,
from the record tools/oneoff_record.py writes."""
from records import DocError, closing_figures, read_json, record_link

RECORD = "results/oneoff-2027-01-03.json"
GROUPS = (("real", "real texts"), ("synthetic", "synthetic families"), ("adversarial", "adversarial families"))


def _record(root):
    record = read_json(root, RECORD)
    if not record.get("contenders"):
        raise DocError(f"{RECORD}: no contender")
    return record


def _head(record, doc):
    runs = ", ".join(f"{r['file']} ({r['cases']} cases" + (f", {r['wall_seconds']:.0f} s" if r.get("wall_seconds")
                                                              else "") + ")" for r in record["runs"])
    loads = record.get("load_avg") or []
    load = f"load average {min(loads):.1f} to {max(loads):.1f}" if loads else "load average not recorded"
    return (f"{record_link(RECORD, doc)}: {record['command']}, on {record['date']}, on {record['machine']}, "
            f"commit {record['commit']}, {load}; runs {runs}.")


def gen_ratios(root, doc):
    """Per contender and group of texts: the median one-off over repeated
    ratio and the worst case."""
    record = _record(root)
    out = [_head(record, doc), "", "| contender |" + "".join(f" {words}: median | worst |" for _, words in GROUPS),
           "|---|" + "---:|---|" * len(GROUPS)]
    order = sorted(record["contenders"], key=lambda c: (-max(g["median"] for g in record["contenders"][c].values()),
                                                        c))
    for contender in order:
        groups = record["contenders"][contender]
        cells = []
        for key, _ in GROUPS:
            g = groups.get(key)
            cells.append(f" {g['median']:.2f} | {g['worst']:.2f} `{g['worst_case']}` |" if g else " - | - |")
        out.append(f"| {contender} |" + "".join(cells))
    return out


def gen_verdict(root, doc):
    """The verdict's rankings' winners by each figure, and the summary's lines
    naming the rankings the repeated figure changes."""
    record = _record(root)
    repeated = {(w["scope"], w["folding"]): w for w in record["verdict"]["repeated"]}
    out = [_head(record, doc), "", "| ranking | one-off: fastest, margin | repeated: fastest, margin |",
           "|---|---|---|"]

    def cell(w):
        return f"{w['winner']}" + (f", {w['margin']:.2f}× ahead of {w['runner_up']}" if w.get("margin") else "")
    for w in record["verdict"]["one-off"]:
        other = repeated.get((w["scope"], w["folding"]))
        mark = "" if other is None or other["winner"] == w["winner"] else " **changes**"
        out.append(f"| {w['scope']}, {'case-folding' if w['folding'] else 'exact'}{mark} | {cell(w)} | "
                   + (cell(other) if other else "-") + " |")
    for run in record["runs"]:
        lines = [c["line"] for c in record["changes"] if c["file"] == run["file"]]
        out += ["", f"The summary of {run['file']} on the rankings whose winner or order changes ({len(lines)}):", ""]
        out += lines or ["- none"]
    return out


def gen_cost(root, doc):
    """What the one-off calls took of each recorded run, from its closing lines."""
    record = _record(root)
    parts = []
    for run in record["runs"]:
        spent = closing_figures(run.get("closing lines", []), ("one-off", "one-off of"),
                                f"{RECORD}: {run['file']}'s closing lines")
        one_off, of = float(spent["one-off"]), float(spent["one-off of"])
        parts.append(f"{run['file']}: {run['cases']} cases in {of:.0f} s, {one_off:.0f} s "
                     f"({100 * one_off / of:.0f}%) of them on the one-off calls and the "
                     "other needles' searches")
    loads = record.get("load_avg") or []
    load = f" at load average {min(loads):.0f} to {max(loads):.0f}" if loads else ""
    out = [f"In {record_link(RECORD, doc)}{load}: " + "; ".join(parts) + "."]
    pairs = record.get("quick", {}).get("pairs", [])
    if pairs:
        out += ["", f"The quick mode, {record['quick']['command']}, alternated: "
                + ", ".join(f"{p['before']:.0f} s against {p['after']:.0f} s (load {p['load']:.0f})" for p in pairs)
                + "."]
    return out


GENERATORS = {
    "oneoff-cost": gen_cost,
    "oneoff-ratios": gen_ratios,
    "oneoff-verdict": gen_verdict,
}
