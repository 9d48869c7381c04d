#!/usr/bin/env python3
"""The prebuilt PairBlockFinder against the other prebuilt searchers, and the
one-shot PairBlock against the memchr crate's one-shot memmem
(docs/pair-block.md), from runs of searchsweep that this tool makes.

    finder_figures.py record OUT.json [--searchsweep PATH] [--runs N] [--cpu N]
        runs searchsweep over CONTENDERS' first-occurrence cases, the default
        and the real set in turn, N times each (default 3), pinned to
        processor N (default 11), and writes one record: the command, date,
        machine, C library, commit and load; per run its set, date, load and
        closing lines; and for each pairing of PAIRINGS, every case of
        MIN_SIZE bytes and up with the two contenders' one-off cycles per
        call in each run and the ratio of the two within that run

A case's verdict is the median of its runs' ratios (the subject's figure over
the peer's): behind above 1, and for a pairing whose goal is to be level,
past LEVEL. The block names every case behind (or past LEVEL) with both
figures, since a call of a few dozen cycles is read in steps of the clock's
tick (docs/timing.md) and two contenders a step apart differ by a third."""
import argparse
import datetime
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import DocError, read_json, record_link, reporter_modules, sweepfile, write_json  # noqa: E402
from record_writers import git_commit, glibc_version, machine_words  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = "results/finder-peers-2027-01-03.json"
CONTENDERS = ("PairBlockFinder", "PairBlockFinderCi", "hyperscan", "hyperscan_ci", "std_search_bm_prebuilt",
              "std_search_bmh_prebuilt", "memchr_finder", "memchr_memmem", "PairBlock_[a-z0-9]+")
# First-occurrence cases only: TEXT/NEEDLE/SIZE, without /all.
FILTER = "^(" + "|".join(CONTENDERS) + ")/[^/]*/[^/]*/[0-9]*$"
SETS = ("default", "real")
MIN_SIZE = 4096
LEVEL = 1.05
# Ahead by less than this is named as narrow: at a few dozen cycles a call,
# one step of the clock.
NARROW = 0.95
# (subject, peer, sets, goal): goal "ahead", "level" (within LEVEL) or None
# (beside the goals). "PairBlock" is the form the dispatcher calls, as the
# run's context names it.
PAIRINGS = (
    ("PairBlockFinder", "hyperscan", SETS, "ahead"),
    ("PairBlockFinder", "std_search_bm_prebuilt", SETS, "ahead"),
    ("PairBlockFinder", "std_search_bmh_prebuilt", SETS, "ahead"),
    ("PairBlockFinderCi", "hyperscan_ci", SETS, "ahead"),
    ("PairBlockFinder", "memchr_finder", SETS, None),
    ("PairBlockFinder", "PairBlock", SETS, None),
    ("PairBlock", "memchr_memmem", ("real",), "ahead"),
    ("PairBlock_avx2", "memchr_memmem", ("real",), "level"),
)


def command(searchsweep, sweep_set, cpu, out):
    words = [searchsweep, "--sweep_quick", f"--sweep_cpu={cpu}", f"--benchmark_filter={FILTER}",
             f"--benchmark_out={out}"]
    return words[:1] + ([f"--sweep_set={sweep_set}"] if sweep_set != "default" else []) + words[1:]


def one_off_calls(results):
    """{contender: {case: one-off cycles/call}} of a run's first-occurrence
    cases of MIN_SIZE bytes and up."""
    out = {}
    for case in results.cases.values():
        p = case.parsed
        if not p.parsed or p.every or case.error is not None or not case.per_call or p.size < MIN_SIZE:
            continue
        out.setdefault(p.contender, {})[p.case] = case.per_call
    return out


def form(name, dispatch):
    return dispatch.get(name, name) if name == "PairBlock" else name


def pair_cases(runs, subject, peer):
    """{case: {"subject": [...], "peer": [...], "ratios": [...]}} over the runs
    ([(dispatch, one_off_calls)]) that hold both contenders on the case."""
    out = {}
    for dispatch, calls in runs:
        mine, theirs = calls.get(form(subject, dispatch), {}), calls.get(form(peer, dispatch), {})
        for case in sorted(set(mine) & set(theirs)):
            entry = out.setdefault(case, {"subject": [], "peer": [], "ratios": []})
            entry["subject"].append(round(mine[case], 1))
            entry["peer"].append(round(theirs[case], 1))
            entry["ratios"].append(round(mine[case] / theirs[case], 4))
    return out


def verdict(cases, goal):
    """(cases, [(case, median ratio, entry)] of the cases that miss, the same
    of those ahead by less than NARROW's margin, geometric mean of the
    medians, (worst median, its case))."""
    bar = LEVEL if goal == "level" else 1.0
    medians = {case: statistics.median(e["ratios"]) for case, e in cases.items()}
    if not medians:
        return 0, [], [], None, None

    def listed(keep):
        return sorted(((c, m, cases[c]) for c, m in medians.items() if keep(m)), key=lambda x: -x[1])
    missed = listed(lambda m: m > bar)
    narrow = listed(lambda m: NARROW < m <= 1.0) if goal == "ahead" else []
    mean = math.exp(sum(math.log(m) for m in medians.values()) / len(medians))
    worst = max(medians.items(), key=lambda x: x[1])
    return len(medians), missed, narrow, mean, (worst[1], worst[0])


def make_record(args):
    results_module, _, _ = reporter_modules(ROOT)
    record = {"what": "the prebuilt PairBlockFinder against the prebuilt peers, and the one-shot PairBlock "
                      "against the memchr crate's one-shot memmem: one-off cycles per call, first-occurrence "
                      f"cases of {MIN_SIZE} bytes and up, each ratio taken within one run",
              "command": f"searchsweep [--sweep_set=real] --sweep_quick --sweep_cpu={args.cpu} "
                         f"--benchmark_filter='{FILTER}' --benchmark_out=RUN.json",
              "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
              "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT), "runs": [], "pairings": []}
    by_set = {s: [] for s in SETS}
    with tempfile.TemporaryDirectory() as folder:
        for i in range(args.runs):
            for sweep_set in SETS:
                out = os.path.join(folder, f"{sweep_set}-{i}.json")
                before, start = os.getloadavg()[0], time.monotonic()
                done = subprocess.run(command(args.searchsweep, sweep_set, args.cpu, out), capture_output=True,
                                      text=True, errors="replace")
                if done.returncode != 0:
                    raise DocError(f"searchsweep ({sweep_set}) exited {done.returncode}: {done.stderr[-300:]}")
                results = results_module.Results(read_json("", out), out)
                context = results.sweep.context
                record["runs"].append({"set": sweep_set, "date": context.get("date", ""),
                                       "load average before": round(before, 2),
                                       "load average after": round(os.getloadavg()[0], 2),
                                       "wall seconds": round(time.monotonic() - start, 1),
                                       "dispatch PairBlock": results.dispatch.get("PairBlock", ""),
                                       "memchr": context.get("memchr", ""),
                                       "closing lines": sweepfile.closing_lines(done.stderr)})
                by_set[sweep_set].append((results.dispatch, one_off_calls(results)))
    for subject, peer, sets, goal in PAIRINGS:
        for sweep_set in sets:
            record["pairings"].append({"subject": subject, "peer": peer, "set": sweep_set, "goal": goal,
                                       "cases": pair_cases(by_set[sweep_set], subject, peer)})
    write_json(args.out, record)
    return 0


def _num(x):
    return f"{x:.2f}"


def gen_finder_peers(root, doc):
    """The pairings' verdicts: per pairing and set, the cases, the cases
    behind (or past level), the geometric mean and the worst; then every
    case that misses, with both contenders' figures in each run."""
    record = read_json(root, RECORD)
    runs = record["runs"]
    if not runs or not record.get("pairings"):
        raise DocError(f"{RECORD}: no runs or no pairings")
    loads = [r[k] for r in runs for k in ("load average before", "load average after")]
    forms = sorted({r["dispatch PairBlock"] for r in runs if r.get("dispatch PairBlock")})
    head = (f"{record_link(RECORD, doc)}: `{record['command']}`, {len(runs) // len(SETS)} runs of each set "
            f"alternated, on {record['date']}, on {record['machine']}, glibc {record['glibc']}, commit "
            f"{record['commit']}, load average {min(loads):.1f} to {max(loads):.1f}; `PairBlock` is "
            f"`{', '.join(forms)}`; the crate: {runs[0].get('memchr', '')}. One-off cycles per call of the "
            f"first-occurrence cases of {MIN_SIZE} bytes and up; a case's figure is the median over the runs "
            f"of its ratio within each run, behind above 1 (level: within {LEVEL:.2f}).")
    out = [head, "", "| subject against peer | set | goal | cases | behind | ahead by under "
           f"{100 * (1 - NARROW):.0f}% | geometric mean | worst |", "|---|---|---|---:|---:|---:|---:|---|"]
    misses, narrows = [], []
    for p in record["pairings"]:
        n, missed, narrow, mean, worst = verdict(p["cases"], p["goal"])
        if n == 0:
            raise DocError(f"{RECORD}: no case for {p['subject']} against {p['peer']} on {p['set']}")
        out.append(f"| `{p['subject']}` against `{p['peer']}` | {p['set']} | {p['goal'] or 'beside the goals'} | "
                   f"{n} | {len(missed)} | {len(narrow) if p['goal'] == 'ahead' else '-'} | {_num(mean)} | "
                   f"{_num(worst[0])} `{worst[1]}` |")
        if p["goal"]:
            misses += [(p, c, m, e) for c, m, e in missed]
            narrows += [(p, c, m, e) for c, m, e in narrow]
    for words, listed in (("miss a goal", misses), (f"are ahead by under {100 * (1 - NARROW):.0f}%", narrows)):
        out += ["", f"The cases that {words} ({len(listed)}), subject's and peer's cycles per call in each run:", ""]
        for p, case, m, e in listed:
            cells = ", ".join(f"{a:.0f}/{b:.0f}" for a, b in zip(e["subject"], e["peer"]))
            out.append(f"- `{p['subject']}` against `{p['peer']}`, `{case}`: {_num(m)} ({cells})")
        if not listed:
            out.append("- none")
    return out


GENERATORS = {
    "finder-peers": gen_finder_peers,
}


def main(argv):
    parser = argparse.ArgumentParser(prog="finder_figures.py")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("record")
    p.add_argument("out")
    p.add_argument("--searchsweep", default=os.path.join(ROOT, "build", "release", "searchsweep"))
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--cpu", default="11", help="the processor every run pins itself to")
    p.add_argument("--machine", help="the machine's description (default: from /proc/cpuinfo)")
    p.add_argument("--commit", help="the build's commit (default: this clone's HEAD)")
    args = parser.parse_args(argv)
    try:
        return make_record(args)
    except DocError as e:
        print(f"finder_figures.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
