"""docs/layout.md's figures: the runs.csv records of tools/layout.py and
tools/layout_sweep.py in results/, judged again by the tools' own rules (what
--from-runs prints), so that the docs and the tools cannot disagree."""
import contextlib
import io
import os

import layout
import layout_sweep
from records import DocError, Name, record_link

PLAIN = "results/layout-plain-2026-12-25.csv"
PROOF = "results/layout-proof-2026-12-25.csv"
PROOF_AGAIN = "results/layout-proof-2026-12-25-b.csv"
# The default build again with nothing else running on the host.
PROOF_QUIET = "results/layout-proof-quiet-2026-12-25.csv"
SWEEP_BEFORE = "results/layout-sweep-before-2026-12-25.csv"
SWEEP_AFTER = "results/layout-sweep-after-2026-12-25.csv"


def header(root, path):
    """{key: text} of a runs.csv's '# key: text' lines."""
    try:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            lines = [line[1:].strip() for line in f if line.startswith("#")]
    except OSError as e:
        raise DocError(f"cannot read {path}: {e.strerror}") from None
    return dict(line.partition(": ")[::2] for line in lines)


def read(root, path, reader):
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            return reader(os.path.join(root, path))
    except (OSError, RuntimeError) as e:
        raise DocError(f"{path}: {e}") from None


def pct(value):
    return f"{100 * value:.1f}%"


def span(values):
    return f"{pct(min(values))} to {pct(max(values))}"


def report_runs(root, path):
    """(header, runs, disturbed, rows) of a report's runs.csv, as tools/layout.py judges it."""
    runs = read(root, path, layout.read_runs)
    judged, left_out = layout.judge(runs)
    rows, _ = layout.summarise(judged)
    unjudged = layout.too_disturbed(judged, left_out, rows)
    return (header(root, path), sum(len(r) for r in runs.values()), sum(len(r) for r in left_out.values()), rows,
            unjudged)


def report_sentence(root, doc, path, what):
    head, runs, disturbed, rows, unjudged = report_runs(root, path)
    marked = [r for r in rows if r["marked"]]
    blurred = [r for r in rows if 3 * r["noise"] > layout.SPREAD_FLOOR]
    cpus = head.get("machine", "").rpartition("pinned to ")[2] or "?"
    out = (f"{what} ({record_link(path, doc)}: {head.get('date', '?')}, commit {head.get('commit', '?')[:7]}, "
           f"processors {cpus}) had {disturbed} of its {runs} runs disturbed and retaken, ")
    if unjudged:
        return out + ("so it could not be judged: with more runs disturbed than steady, the tool marks nothing "
                      f"(its rows' spreads were {span([r['spread'] for r in rows])}, noise "
                      f"{span([r['noise'] for r in rows])}).")
    if marked:
        out += ("and marked " + ", ".join(f"`{r['test']}` ({pct(r['spread'])})" for r in marked)
                + f", with noise of {span([r['noise'] for r in rows])}")
    else:
        out += (f"and marked nothing: spreads {span([r['spread'] for r in rows])}, noise "
                f"{span([r['noise'] for r in rows])}")
    if len(blurred) == len(rows):
        out += "; its noise left no spread below 3 × noise markable in any row"
    elif blurred:
        out += f"; in {len(blurred)} of its {len(rows)} rows 3 × noise was above 5%, so a smaller spread went unmarked"
    return out + "."


def gen_noisy_host(root, doc):
    """The report's layout runs of the default and the plain build on a busy host."""
    head = header(root, PROOF)
    return [f"Runs of `tools/layout.py --runs 3` on {head.get('machine', '?').split(';')[0]} "
            f"({head.get('glibc', '?')}) whose other processors were busy building and timing, "
            f"each judged by the tool's rule (`tools/layout.py --from-runs FILE` gives the tables). "
            + report_sentence(root, doc, PROOF, "The default build")
            + " " + report_sentence(root, doc, PROOF_AGAIN, "Run again later, it")
            + " " + report_sentence(root, doc, PLAIN, "The plain build (`-DSEARCHBENCH_LAYOUT_PROOF=OFF`), run at "
                                    "the same time as the first")
            + " " + report_sentence(root, doc, PROOF_QUIET, "With nothing else running on the host, the default build")]


def sweep_runs(root, path):
    taken = read(root, path, layout_sweep.read_runs)
    steady, left_out = layout_sweep.steady_ratios(taken)
    rows, contenders, _ = layout_sweep.summarise(steady)
    return (header(root, path), sum(len(r) for r in taken.values()), sum(len(r) for r in left_out.values()),
            {Name(c["test"]).contender: c for c in contenders}, len(rows))


def cells(row):
    if row is None:
        return "| | |"
    mark = " (marked)" if row["marked"] else ""
    return f"{pct(row['spread'])}{mark} | {pct(row['noise'])} | `{Name(row['test']).case}`"


def gen_sweep_before_after(root, doc):
    """The sweep's layout runs before and after its code was aligned, per contender."""
    before_head, before_runs, before_disturbed, before, _ = sweep_runs(root, SWEEP_BEFORE)
    after_head, after_runs, after_disturbed, after, case_count = sweep_runs(root, SWEEP_AFTER)
    out = [f"Two runs of `tools/layout_sweep.py --runs 3` at the same time on "
           f"{after_head.get('machine', '?').split(';')[0]} ({after_head.get('glibc', '?')}), busy with other work: "
           f"{before_head.get('build', 'the build before')} ({record_link(SWEEP_BEFORE, doc)}, processors "
           f"{before_head.get('machine', '').rpartition('pinned to ')[2]}, {before_disturbed} of {before_runs} runs "
           f"disturbed and retaken), and {after_head.get('build', 'the build after')} "
           f"({record_link(SWEEP_AFTER, doc)}, commit {after_head.get('commit', '?')[:7]}, processors "
           f"{after_head.get('machine', '').rpartition('pinned to ')[2]}, {after_disturbed} of {after_runs}), "
           f"{case_count} cases in each run. Per contender, its case furthest over max(5%, 3 × noise), as `tools/layout_sweep.py --from-runs FILE` "
           "gives it:", "",
           "| contender | before: spread | noise | its case | after: spread | noise | its case |",
           "|---|---:|---:|---|---:|---:|---|"]
    names = sorted(set(before) | set(after), key=str.lower)
    for name in names:
        out.append(f"| `{name}` | {cells(before.get(name))} | {cells(after.get(name))} |")
    worst = max(before.values(), key=lambda r: r["spread"])
    left = [r for r in after.values() if r["marked"]]
    out += ["", f"Before, {sum(r['marked'] for r in before.values())} of {len(before)} contenders moved with the "
            f"layout by more than the bound, the worst by a factor of {worst['max'] / worst['min']:.1f} between "
            f"variants (`{worst['test']}`). "
            f"After, {len(after) - len(left)} of {len(after)} are within it; left: "
            + ", ".join(f"`{r['test']}` ({pct(r['spread'])})" for r in sorted(left, key=lambda r: r["test"].lower()))
            + "."]
    return out


GENERATORS = {
    "layout-noisy-host": gen_noisy_host,
    "layout-sweep-before-after": gen_sweep_before_after,
}


def gen_plain_default(root, doc):
    """Each test of the report in the plain and the default build, run at the
    same time: its median over the variants, spread and noise."""
    plain_head, _, _, plain, _ = report_runs(root, PLAIN)
    proof_head, _, _, proof, _ = report_runs(root, PROOF)
    by_test = {r["test"]: r for r in proof}
    out = [f"The runs of {record_link(PLAIN, doc)} and {record_link(PROOF, doc)} (above), test by test: each "
           "test's median over the variants (a ratio to `crt_strstr`, at its run's level), its spread and its "
           "noise:", "",
           "| test | plain: median | spread | noise | default: median | spread | noise |",
           "|---|---:|---:|---:|---:|---:|---:|"]
    for row in plain:
        other = by_test.get(row["test"])
        if other is None:
            raise DocError(f"{PROOF}: no row {row['test']}")
        cells = []
        for r in (row, other):
            cells += [f"{r['median']:.3f}", pct(r["spread"]) + (" (marked)" if r["marked"] else ""), pct(r["noise"])]
        out.append(f"| {row['test']} | " + " | ".join(cells) + " |")
    tests = [r for r in plain if r["test"] != layout.LEVEL]
    above = [r for r in tests if by_test[r["test"]]["median"] > r["median"] * (1 + max(r["noise"], by_test[r["test"]]["noise"]))]
    out += ["", f"The default build's median is within the noise of the plain build's median, or below it, in "
            f"{len(tests) - len(above)} of the {len(tests)} tests"
            + ("." if not above else "; above it in " + ", ".join(
                f"`{r['test']}` ({by_test[r['test']]['median']:.3f} against {r['median']:.3f}; the plain build's "
                f"slowest variant, `{r['worst']}`, {r['max']:.3f})" for r in above) + ".")]
    return out


GENERATORS["layout-plain-default"] = gen_plain_default
