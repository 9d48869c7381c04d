#!/usr/bin/env python3
"""The record of races that check make ab itself: A/A races and races with a
slowdown planted in one contender, on a quiet and on a busy host.

    ab_record.py OUT.json RACE...

Each RACE is LABEL=DIR[,planted=CONTENDER][,host=WORDS][,sweep=SECONDS]:
DIR is the --out folder of one ab.py race (its ab.json); planted names the
contender side B was made slower in (ab/SlowMemmem_test.cpp preloaded at 5%
into B, at 0% into A), so that its cases should be called slower and every
other contender's unchanged; host says what ran beside the race; sweep is the
wall time of one sweep of the same set timed next to the race, for the race's
time against it. Per race the record keeps its facts (sides, flags, rounds,
threshold, figure, date, load averages, seconds), per contender its cases
and how many were called slower, faster or unchanged, and the cases that
moved with their median ratio (B over A). docs/ab.md's block "ab-checks" comes from it
(tools/ab_figures.py).

Exit status: 0 written, 2 a race that cannot be read.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import DocError, write_json  # noqa: E402
from record_writers import ROOT, git_commit, glibc_version, machine_words  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "ab"))
sys.path.insert(0, os.path.join(ROOT, "sweep"))
import ab  # noqa: E402
import stats  # noqa: E402
from reporter import results  # noqa: E402


def by_figure(folder, rounds, figure):
    """{contender: {cases, slower, faster}} of a race judged again by another
    figure, from its rounds' JSON files."""
    pairs, first = {}, None
    for r in range(1, rounds + 1):
        got = [results.load(os.path.join(folder, f"round{r}-{side}.json"), figure) for side in "AB"]
        if any(g.figure != figure for g in got):
            return None
        first = first or got[0]
        fa, fb = ab.figures(got[0]), ab.figures(got[1])
        if set(fa) != set(fb) or not fa:
            return None
        for name in fa:
            pairs.setdefault(name, []).append((fa[name], fb[name]))
    contender_of = {name: first.sweep.cases[name].contender or name for name in pairs}
    _, contenders = stats.judge_all(pairs, contender_of)
    return {name: {"cases": len(c["cases"]), "slower": len(c["moved"]["slower"]), "faster": len(c["moved"]["faster"])}
            for name, c in contenders.items()}


def race_entry(given):
    label, _, rest = given.partition("=")
    parts = rest.split(",")
    folder, options = parts[0], dict(p.split("=", 1) for p in parts[1:])
    path = os.path.join(folder, "ab.json")
    try:
        with open(path, encoding="utf-8") as f:
            race = json.load(f)
    except (OSError, ValueError) as e:
        raise DocError(f"{path}: {e}") from None
    contenders = {}
    for name, c in race["contenders"].items():
        moved = c["moved"]
        contenders[name] = {"cases": len(c["cases"]), "slower": len(moved["slower"]), "faster": len(moved["faster"]),
                            "moved": {n: round(race["cases"][n]["median"], 4) for n in sorted(moved["slower"] + moved["faster"])},
                            "verdict": c["verdict"],
                            "change": c["median"]}
    entry = {"label": label, "host": options.get("host", ""), "planted": options.get("planted"),
             "race": race["ab"], "contenders": contenders}
    other = "repeated" if race["ab"]["figure"] == "one-off" else "one-off"
    again = by_figure(folder, race["ab"]["rounds"], other)
    if again:  # a side without the other figure (a build that predates it) gives none
        entry["judged_by_" + other] = again
    if "sweep" in options:
        entry["sweep_seconds"] = float(options["sweep"])
    return entry


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out")
    p.add_argument("races", nargs="+")
    p.add_argument("--commit", default=None, help="the commit the raced searchsweep was built from (default HEAD)")
    p.add_argument("--what", default="make ab checked on itself: A/A races and a slowdown of 5% planted in one contender")
    p.add_argument("--command", default="python3 ab/ab.py --out DIR --a-program A --b-program B -- --sweep_cpu=14 (the "
                   "default set); A and B the same searchsweep run through scripts that preload "
                   "ab/SlowMemmem_test.cpp's library at AB_SLOW_PERCENT=0 (A) and 5 (B) for a planted race, through "
                   "none for an A/A race")
    a = p.parse_args(argv)
    try:
        races = [race_entry(given) for given in a.races]
    except DocError as e:
        print(f"ab_record: {e}", file=sys.stderr)
        return 2
    record = {"what": a.what, "command": a.command,
              "machine": machine_words(), "libc": "glibc " + glibc_version(), "commit": a.commit or git_commit(ROOT),
              "races": races}
    write_json(a.out, record)
    return 0


if __name__ == "__main__":
    sys.exit(main())
