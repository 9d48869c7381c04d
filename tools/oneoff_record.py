#!/usr/bin/env python3
"""A record of the one-off figure against the repeated one, from sweeps'
JSON files (each holds both figures for every case).

    oneoff_record.py OUT.json RUN.json[=WALL_SECONDS[=STDERR]]... [--load A,B]

For each contender, per group of texts (the real texts, the synthetic
families, the adversarial families), the median over its cases of its
one-off cycles/call over its repeated cycles/call and its worst (largest)
ratio with the case; the winner and margin of every ranking the verdict
draws on, by each figure; and the summary's lines naming every ranking that
the repeated figure changes. docs/timing.md's tables come from the record
(tools/oneoff_figures.py)."""
import argparse
import datetime
import os
import platform
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import reporter_modules, sweepfile, write_json  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROUPS = (("real", "the real texts"), ("synthetic", "the synthetic families"),
          ("adversarial", "the adversarial families"))


def ratios(results_module, path):
    """{contender: {group: [(ratio, case)]}} of one file."""
    one_off = results_module.load(path, "one-off")
    repeated = results_module.load(path, "repeated")
    out = {}
    for name, case in one_off.cases.items():
        other = repeated.cases.get(name)
        if case.error is not None or other is None or other.error is not None or case.parsed.plan:
            continue
        if not case.per_call or not other.per_call:
            continue
        group = one_off.text_group(case.parsed.text)
        group = "real" if group == "file" else group
        out.setdefault(case.parsed.contender, {}).setdefault(group, []).append((case.per_call / other.per_call,
                                                                               name))
    return one_off, repeated, out


def processor_name():
    """The processor's model name, as the kernel gives it."""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "processor"


def winners(ranking_module, results):
    """[(scope, folding, winner, margin)] of the verdict's rankings: each kind
    of text and of search, and the worst inputs."""
    out = []
    scopes = [(title, belongs, False) for _, title, _, belongs in ranking_module.genre_scopes(results)]
    scopes.append((ranking_module.WORST_SCOPE[0], ranking_module.WORST_SCOPE[1], True))
    for title, belongs, adversarial in scopes:
        for folding in (False, True):
            r = ranking_module.rank(results, belongs, folding, adversarial=adversarial)
            if not r.full:
                continue
            margin = r.full[1].score / r.full[0].score if len(r.full) > 1 else None
            out.append({"scope": title, "folding": folding, "winner": r.full[0].contender,
                        "runner_up": r.full[1].contender if len(r.full) > 1 else None, "margin": margin})
    return out


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out")
    p.add_argument("runs", nargs="+", help="RUN.json, RUN.json=WALL_SECONDS or RUN.json=WALL_SECONDS=STDERR "
                                           "(the run's console, whose closing lines are kept)")
    p.add_argument("--load", default="", help="the load averages seen around the runs, comma-separated")
    p.add_argument("--quick-pair", action="append", default=[], metavar="BEFORE,AFTER,LOAD",
                   help="the wall seconds of a quick run without the one-off figure and of one with it, "
                        "alternated, and the load average (repeats)")
    p.add_argument("--quick-command", default="searchsweep --sweep_text=FILE --sweep_quick on 1 MiB of licence "
                                              "prose, the build before the one-off figure and the one with it",
                   help="how the quick pairs were made")
    p.add_argument("--commit", help="the commit the runs' searchsweep was built from (default: HEAD)")
    p.add_argument("--command", default="searchsweep --benchmark_out=RUN.json (the default set) and "
                                        "--sweep_set=real", help="how the runs were made")
    args = p.parse_args(argv)
    results_module, ranking_module, summary_module = reporter_modules(ROOT)
    record = {"command": args.command, "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
              "commit": args.commit or subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                                                      capture_output=True, text=True).stdout.strip(),
              "machine": None, "load_avg": [float(x) for x in args.load.split(",") if x], "runs": [],
              "contenders": {}, "verdict": {"one-off": [], "repeated": []}, "changes": []}
    for given in args.runs:
        path, _, rest = given.partition("=")
        wall, _, stderr = rest.partition("=")
        closing = []
        if stderr:
            with open(stderr, encoding="utf-8", errors="replace") as f:
                closing = sweepfile.closing_lines(f.read())
        one_off, repeated, found = ratios(results_module, path)
        context = one_off.context
        record["machine"] = record["machine"] or (f"a {context.get('num_cpus', '?')}-processor {processor_name()}, "
                                                  f"{context.get('libc', 'C library not recorded')}")
        record["load_avg"] += [load for load in context.get("load_avg", [])[:1] if isinstance(load, (int, float))]
        record["runs"].append({"file": os.path.basename(path), "cases": len(one_off.figured()),
                               "wall_seconds": float(wall) if wall else None, "date": context.get("date"),
                               "closing lines": closing})
        for contender, groups in found.items():
            for group, values in groups.items():
                record["contenders"].setdefault(contender, {}).setdefault(group, []).extend(values)
        for figure, results in (("one-off", one_off), ("repeated", repeated)):
            record["verdict"][figure] += winners(ranking_module, results)
        record["changes"] += [{"file": os.path.basename(path), "line": line}
                              for line in summary_module.figure_changes(one_off, repeated)]
    record["quick"] = {"command": args.quick_command,
                       "pairs": [dict(zip(("before", "after", "load"), map(float, pair.split(","))))
                                 for pair in args.quick_pair]}
    for contender, groups in record["contenders"].items():
        for group, values in groups.items():
            worst = max(values)
            groups[group] = {"cases": len(values), "median": statistics.median(v for v, _ in values),
                             "worst": worst[0], "worst_case": worst[1]}
    write_json(args.out, record)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
