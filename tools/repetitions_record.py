#!/usr/bin/env python3
"""How many repetitions a case's lowest-repetition figure wants: pairs of
full sweeps of one build, each setting of --benchmark_repetitions and
--benchmark_min_time run twice (interleave the settings' runs), judged by the
reporter on each run's first n repetitions for every n from 2 up.

usage: repetitions_record.py [--commit=C] OUT.json SETTING=FIRST.json,SECOND.json ...
    SETTING names the flags, e.g. 5x5ms; FIRST.time and SECOND.time beside
    the JSON files may hold "rc=0 N s" (the wall time of the run).

OUT.json holds, per setting and n: each run's noisy share, and the two runs'
agreement within 5% in per_floor and in cycles per byte, as
`report.py compare` counts them; with the machine, glibc and commit.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import read_json, reporter_modules, write_json  # noqa: E402
from record_writers import ROOT, git_commit, glibc_version, machine_words  # noqa: E402


def first_repetitions(document, n):
    """The document with only the iteration rows of repetitions below n
    (its aggregates dropped, so the reporter takes the lowest of those)."""
    rows = [r for r in document["benchmarks"]
            if r.get("run_type") != "aggregate" and r.get("repetition_index", 0) < n]
    return {"context": document["context"], "benchmarks": rows}


def wall_seconds(path):
    time = os.path.splitext(path)[0] + ".time"
    if os.path.exists(time):
        m = re.search(r"(\d+) s", open(time, encoding="utf-8").read())
        if m:
            return int(m.group(1))
    return None


def main(argv):
    commit = None
    if argv and argv[0].startswith("--commit="):
        commit, argv = argv[0].split("=", 1)[1], argv[1:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    results, _, _ = reporter_modules(ROOT)
    from reporter.compare import agreement  # noqa: E402
    record = {"what": "each setting's two runs judged on their first n repetitions",
              "command": "searchsweep --sweep_cpu=14 --benchmark_repetitions=R --benchmark_min_time=T "
                         "--benchmark_out=RUN.json",
              "machine": machine_words(), "glibc": glibc_version(), "commit": commit or git_commit(ROOT), "settings": []}
    for given in argv[1:]:
        name, _, paths = given.partition("=")
        first, second = paths.split(",")
        documents = [read_json("", p) for p in (first, second)]
        most = min(max((r.get("repetitions") or 1) for r in d["benchmarks"]) for d in documents)
        setting = {"setting": name, "dates": [d["context"].get("date", "") for d in documents],
                   "load": [d["context"].get("load_avg") for d in documents],
                   "wall seconds": [wall_seconds(p) for p in (first, second)], "by repetitions": []}
        for n in range(2, most + 1):
            a, b = (results.Results(first_repetitions(d, n), p) for d, p in zip(documents, (first, second)))
            agreed = agreement(a, b)
            if agreed is None:
                print(f"repetitions_record.py: {first} and {second}: no case with a figure in both", file=sys.stderr)
                return 2
            # as the comparison prints them, to a tenth of a percent
            shares = [round(agreed.share, 1), round(agreed.share_cycles, 1)]
            noisy = [100 * sum(c.noisy for c in r.figured()) / len(r.figured()) for r in (a, b)]
            setting["by repetitions"].append({"repetitions": n, "noisy %": [round(x, 1) for x in noisy],
                                              "agree per_floor %": shares[0], "agree cycles %": shares[1],
                                              "cases": len(a.figured())})
        record["settings"].append(setting)
    write_json(argv[0], record)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
