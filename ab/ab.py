#!/usr/bin/env python3
"""Races two builds of searchsweep in the same moments and says, per case and
per contender, whether B is faster, slower or no different from A.

usage: ab.py --base REV [--new REV] [options] [-- SEARCHSWEEP_FLAGS...]
       ab.py --a-program PATH --b-program PATH [options] [-- ...]

Both sides are built with the same flags (sides.py), each copied to a path
of the same length (OUT/side-A/, OUT/side-B/), checked to list the same
cases, then raced in rounds: each round runs one side's searchsweep and
then the other's over the selected cases (one short repetition each:
--sweep_quick --benchmark_repetitions=1 unless the flags set repetitions, the
quick mode's minimum time for a side that predates it, and a short cap on a
run's waiting for an unshared core where the side has one),
A first in even rounds, B first in odd ones, so that a drift of the host
within a round falls on each side as often.
Every run checks every result as the sweep does; a run that reports a wrong
result stops the race. After the first round both sides' records must show
the same cases searching the same texts (their SHA-256) and needles with the
same answers. The statistic is stats.py's.

Output: OUT/ab.md (what changed first, then each contender, then every
case), OUT/ab.json, and the contenders' table on the console.
Exit status: 0 no slowdown past the threshold (or --fail-on none), 1 a
slowdown past it (--fail-on case: any case; contender: any contender's
geometric mean), 2 bad input, 3 a side's run failed (a wrong result, a crash).
"""
import argparse
import datetime
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "sweep"))
import sides  # noqa: E402
import stats  # noqa: E402
from reporter import results as sweep_results  # noqa: E402
from reporter import rules  # noqa: E402

EXIT_SUCCESS, EXIT_SLOWER, EXIT_REFUSED, EXIT_FAILED = 0, 1, 2, 3
ROUNDS, QUICK_ROUNDS = 9, 5
# The most one side's run waits for an unshared core and retakes disturbed
# batches, in seconds (searchsweep's --sweep_wait). A sweep waits up to some
# 45 s a run; a race of eighteen runs would wait that long in each, and a
# disturbance it waits out moves one ratio of nine, which the median leaves.
ROUND_WAIT = "5"
# The quick mode's minimum time of a repetition (searchsweep's QuickMinTime),
# given as such to a side whose searchsweep has no --sweep_quick.
QUICK_MIN_TIME = "0.001"


class RunFailed(Exception):
    """A side's run that did not complete: a wrong result or a crash."""


def parse(argv):
    p = argparse.ArgumentParser(prog="ab.py", description=__doc__.split("\n\n")[0])
    p.add_argument("--base", help="side A's revision")
    p.add_argument("--new", default="", help="side B's revision (default: the work tree)")
    p.add_argument("--a-program", help="side A's searchsweep, already built (no build)")
    p.add_argument("--b-program", help="side B's searchsweep, already built (no build)")
    p.add_argument("--repo", default=ROOT, help="the repository the revisions are in")
    p.add_argument("--out", default=None, help="the folder of the builds and the output (default REPO/build/ab)")
    p.add_argument("--rounds", type=int, default=None, help=f"rounds ({ROUNDS}; {QUICK_ROUNDS} with --sweep_quick)")
    p.add_argument("--threshold", type=float, default=stats.THRESHOLD * 100,
                   help="the least change in percent that is called slower or faster (default %(default)s)")
    p.add_argument("--fail-on", choices=("case", "contender", "none"), default="case",
                   help="what slowdown makes the exit status 1 (default: any case)")
    p.add_argument("--figure", choices=rules.FIGURES, default=rules.ONE_OFF, help="the figure compared")
    p.add_argument("--jobs", type=int, default=4, help="build jobs")
    p.add_argument("--cmake-flag", action="append", default=[], help="one more cache flag, for both sides")
    p.add_argument("flags", nargs="*", help="searchsweep's flags, after --")
    a = p.parse_args(argv)
    if a.rounds is not None and a.rounds < 1:
        p.error("--rounds must be at least 1")
    if not 0 <= a.threshold < 100:
        p.error("--threshold is a percentage from 0 to under 100")
    return a


def round_flags(side, flags):
    """A side's flags for each of its runs: the user's, then one short
    repetition unless they set the repetitions or the minimum time, and the
    short waiting cap unless they set one, each in the words the side's
    searchsweep knows (a build that predates a flag refuses it)."""
    done = subprocess.run([side.program, "--help"], capture_output=True, stdin=subprocess.DEVNULL)
    knows = lambda flag: flag.encode() in done.stdout + done.stderr  # noqa: E731
    extra = []
    if not any(f.startswith("--benchmark_repetitions") or f.startswith("--benchmark_min_time") for f in flags):
        if "--sweep_quick" not in flags:
            extra.append("--sweep_quick" if knows("--sweep_quick") else "--benchmark_min_time=" + QUICK_MIN_TIME)
        extra.append("--benchmark_repetitions=1")
    if not any(f.startswith("--sweep_wait") for f in flags) and knows("--sweep_wait="):
        extra.append("--sweep_wait=" + ROUND_WAIT)
    return flags + extra


def run_side(side, flags, out_file, log_file, figure=rules.ONE_OFF):
    """One run of a side: {case: figure} and {case: record}; RunFailed when
    it does not complete, sides.Refused when searchsweep refuses its input."""
    command = [side.program, *flags, "--benchmark_out=" + out_file, "--benchmark_out_format=json"]
    with open(log_file, "wb") as log:
        done = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    tail = sides._tail(log_file, 8)
    if done.returncode == EXIT_REFUSED:
        raise sides.Refused(f"side {side.label}'s searchsweep refused its input:\n{tail}")
    got = None
    if os.path.exists(out_file):
        try:
            got = sweep_results.load(out_file, figure)
        except sweep_results.ReportError as e:
            raise RunFailed(f"side {side.label}: {e}") from None
    if done.returncode != 0 or got is None:
        wrong = sorted(n for n, c in got.cases.items() if c.error) if got else []
        what = f"a wrong result in {', '.join(wrong[:5])}" if wrong else f"exit status {done.returncode}"
        raise RunFailed(f"side {side.label}'s run failed ({what}); its output is {log_file}:\n{tail}")
    return got


def figures(got):
    """{case: cycles per call} of a run, by the figure it was read by."""
    return {name: case.per_call for name, case in got.cases.items() if case.per_call is not None}


def inputs_differ(a, b):
    """Why two runs did not search the same inputs, or None when they did."""
    sa, sb = a.sweep, b.sweep
    only_a, only_b = sorted(set(sa.cases) - set(sb.cases)), sorted(set(sb.cases) - set(sa.cases))
    if only_a or only_b:
        return (f"the sides ran different cases (only A: {', '.join(only_a[:5]) or 'none'}; only B: "
                f"{', '.join(only_b[:5]) or 'none'}): narrow SWEEP_FLAGS' --benchmark_filter to the cases both have")
    for name, ra in sa.cases.items():
        rb = sb.cases[name]
        for field in ("text", "size", "needle_bytes", "answer", "every"):
            # A file without the sweep's record (format 0) holds no needle
            # bytes: those are compared only where both sides hold them, the
            # answers (where each found its needle) still are.
            if field == "needle_bytes" and None in (ra.needle_bytes, rb.needle_bytes) and 0 in (sa.format, sb.format):
                continue
            if getattr(ra, field) != getattr(rb, field):
                return f"case {name}: its {field} differs (A {getattr(ra, field)!r}, B {getattr(rb, field)!r})"
    for text in set(sa.texts) | set(sb.texts):
        ha, hb = sa.text(text).hashes, sb.text(text).hashes
        if ha != hb:
            return f"the text {text} differs: SHA-256 {ha or 'none'} on A, {hb or 'none'} on B"
    return None


def listed(side, flags):
    """The case names a side's searchsweep lists for flags."""
    done = subprocess.run([side.program, *flags, "--benchmark_list_tests=true"], capture_output=True,
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        message = done.stderr.decode(errors="replace").strip().splitlines()[-3:]
        raise sides.Refused(f"side {side.label}'s searchsweep refused to list its cases (exit status "
                            f"{done.returncode}):\n" + "\n".join(message))
    return done.stdout.decode(errors="replace").split()


def same_list(a, b, flags):
    """Refused unless both sides list the same cases for flags."""
    la, lb = listed(a, flags), listed(b, flags)
    if la != lb:
        only_a, only_b = sorted(set(la) - set(lb)), sorted(set(lb) - set(la))
        raise sides.Refused(f"the sides list different cases (only A: {', '.join(only_a[:5]) or 'none'}; only B: "
                            f"{', '.join(only_b[:5]) or 'none'}{'' if only_a or only_b else '; in another order'}): "
                            f"narrow SWEEP_FLAGS' --benchmark_filter to the cases both have")


def race(a, b, flags, rounds, out, figure, log=print):
    """{case: [(a, b), ...]} over the rounds, and the first round's Results
    of side A (the cases' records). flags: {side label: its run's flags}."""
    pairs, first = {}, None
    for r in range(rounds):
        order = (a, b) if r % 2 == 0 else (b, a)
        got, took = {}, {}
        for side in order:
            start = time.monotonic()
            stem = os.path.join(out, f"round{r + 1}-{side.label}")
            got[side.label] = run_side(side, flags[side.label], stem + ".json", stem + ".log", figure)
            took[side.label] = time.monotonic() - start
        if r == 0:
            for side in order:
                if got[side.label].figure != figure:
                    raise sides.Refused(f"side {side.label}'s runs have no {figure} figure (a build that predates "
                                        f"it): race by the figure both have, --figure={got[side.label].figure}")
            why = inputs_differ(got["A"], got["B"])
            if why:
                raise sides.Refused(why)
            first = got["A"]
        for side in order:
            if set(got[side.label].cases) != set(first.cases):
                raise RunFailed(f"round {r + 1}: side {side.label} ran other cases than in the first round")
        fa, fb = figures(got["A"]), figures(got["B"])
        missing = sorted(set(got["A"].cases) - (set(fa) & set(fb)))
        if missing:
            raise RunFailed(f"round {r + 1}: no figure for {', '.join(missing[:5])}")
        for name in fa:
            pairs.setdefault(name, []).append((fa[name], fb[name]))
        log(f"ab: round {r + 1}/{rounds} ({order[0].label} first): A {took['A']:.0f} s, B {took['B']:.0f} s, "
            f"load {os.getloadavg()[0]:.1f}")
    return pairs, first


def percent(ratio):
    return f"{(ratio - 1) * 100:+.1f}%"


def contenders_table(contenders):
    lines = ["| contender | cases | change (geometric mean) | interval | verdict | slower | faster |",
             "|---|---:|---:|---|---|---:|---:|"]
    for name, c in sorted(contenders.items(), key=lambda kv: (kv[1]["verdict"] == stats.SAME, -abs(kv[1]["median"] - 1))):
        lines.append(f"| {name} | {len(c['cases'])} | {percent(c['median'])} | {percent(c['low'])} to "
                     f"{percent(c['high'])} | {c['verdict']} | {len(c['moved'][stats.SLOWER])} | "
                     f"{len(c['moved'][stats.FASTER])} |")
    return lines


def case_rows(names, cases):
    lines = ["| case | change (median) | interval | verdict |", "|---|---:|---|---|"]
    for name in names:
        c = cases[name]
        lines.append(f"| `{name}` | {percent(c['median'])} | {percent(c['low'])} to {percent(c['high'])} | "
                     f"{c['verdict']} |")
    return lines


def markdown(meta, cases, contenders):
    moved = {w: sorted((n for n, c in cases.items() if c["verdict"] == w), key=lambda n: -abs(cases[n]["median"] - 1))
             for w in (stats.SLOWER, stats.FASTER)}
    coverage = min(c["coverage"] for c in cases.values())
    out = [f"# A/B: {meta['B']} against {meta['A']}", "",
           f"{meta['rounds']} rounds, alternating sides; figure: {meta['figure']}; threshold "
           f"{meta['threshold'] * 100:g}%; intervals of the median, {coverage * 100:.1f}% confidence; "
           f"{meta['date']}, load average {meta['load_start']:.2f} at the start, {meta['load_end']:.2f} at the end; "
           f"{meta['seconds']:.0f} s.", "",
           f"**{len(moved[stats.SLOWER])} slower, {len(moved[stats.FASTER])} faster, "
           f"{len(cases) - len(moved[stats.SLOWER]) - len(moved[stats.FASTER])} no change** of {len(cases)} cases.", ""]
    for word in (stats.SLOWER, stats.FASTER):
        if moved[word]:
            out += [f"## {word.capitalize()}", ""] + case_rows(moved[word], cases) + [""]
    out += ["## Each contender", ""] + contenders_table(contenders) + [""]
    out += ["## Every case", ""] + case_rows(list(cases), cases) + [""]
    return "\n".join(out)


def main(argv=None):
    a = parse(sys.argv[1:] if argv is None else argv)
    out = os.path.abspath(a.out or os.path.join(a.repo, "build", "ab"))
    os.makedirs(out, exist_ok=True)
    flags = list(a.flags)
    quick = "--sweep_quick" in flags
    rounds = a.rounds or (QUICK_ROUNDS if quick else ROUNDS)
    if stats.median_interval([1.0] * rounds)[2] < stats.CONFIDENCE:
        print(f"ab: {rounds} rounds give no interval of {stats.CONFIDENCE:.0%} confidence: every case will be "
              f"called unchanged; take at least 5", file=sys.stderr)
    threshold = a.threshold / 100
    log = lambda line: print(line, file=sys.stderr, flush=True)  # noqa: E731
    start, load_start = time.monotonic(), os.getloadavg()[0]
    try:
        if a.a_program or a.b_program:
            if not (a.a_program and a.b_program):
                raise sides.Refused("give both --a-program and --b-program, or neither")
            side_a, side_b = sides.given("A", a.a_program), sides.given("B", a.b_program)
        else:
            if not a.base:
                raise sides.Refused("no base revision: make ab BASE=REV [NEW=REV]")
            # Both revisions are resolved before either is built, so that a
            # misspelt one is said at once.
            sides.resolve(a.repo, a.base)
            if a.new:
                sides.resolve(a.repo, a.new)
            side_a = sides.build(a.repo, out, "A", a.base, a.jobs, a.cmake_flag, log)
            side_b = sides.build(a.repo, out, "B", a.new or None, a.jobs, a.cmake_flag, log)
        side_a, side_b = sides.placed(side_a, out), sides.placed(side_b, out)
        same_list(side_a, side_b, flags)
        # A round's run is one short repetition: the rounds are the repetitions.
        side_flags = {side.label: round_flags(side, flags) for side in (side_a, side_b)}
        pairs, first = race(side_a, side_b, side_flags, rounds, out, a.figure, log)
        contender_of = {name: first.sweep.cases[name].contender or name for name in pairs}
        cases, contenders = stats.judge_all(pairs, contender_of, threshold)
    except sides.Refused as e:
        print(f"ab: {e}", file=sys.stderr)
        return EXIT_REFUSED
    except (RunFailed, stats.StatsError) as e:
        print(f"ab: {e}", file=sys.stderr)
        return EXIT_FAILED
    meta = {"A": side_a.origin, "B": side_b.origin, "flags": flags, "side_flags": side_flags, "rounds": rounds, "threshold": threshold,
            "figure": a.figure, "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "host": os.uname().nodename, "load_start": load_start, "load_end": os.getloadavg()[0],
            "seconds": time.monotonic() - start, "fail_on": a.fail_on}
    with open(os.path.join(out, "ab.md"), "w", encoding="utf-8") as f:
        f.write(markdown(meta, cases, contenders))
    with open(os.path.join(out, "ab.json"), "w", encoding="utf-8") as f:
        json.dump({"ab": meta, "cases": {n: {**c, "pairs": pairs[n]} for n, c in cases.items()},
                   "contenders": contenders}, f, indent=1)
    print("\n".join(contenders_table(contenders)))
    slower_cases = sum(c["verdict"] == stats.SLOWER for c in cases.values())
    faster_cases = sum(c["verdict"] == stats.FASTER for c in cases.values())
    print(f"\nab: {slower_cases} slower, {faster_cases} faster, {len(cases) - slower_cases - faster_cases} no change "
          f"of {len(cases)} cases; {os.path.join(out, 'ab.md')}, {os.path.join(out, 'ab.json')}")
    failing = {"case": slower_cases > 0,
               "contender": any(c["verdict"] == stats.SLOWER for c in contenders.values()), "none": False}
    return EXIT_SLOWER if failing[a.fail_on] else EXIT_SUCCESS


if __name__ == "__main__":
    sys.exit(main())
