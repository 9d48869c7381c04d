#!/usr/bin/env python3
"""The records in results/ that running the binaries makes: each writer runs
searchbench or searchsweep (or reads the JSON of a run made as its command
says) and writes one record, with the command, the date, the machine, the C
library and the commit. tools/docs_figures.py makes the docs' blocks from
them; it runs nothing.

    record_writers.py sweep-record OUT.json RUN.json[=WALL_SECONDS]...
                                            a sweep's JSON as a compact record:
                                            OUT.json (context, command, closing
                                            lines) and OUT-RUN.csv (its figures)
    record_writers.py needles-record OUT.json RUN.json
                                            the real texts' needles and counts
                                            from a run of NEEDLES_COMMAND
    record_writers.py contract-record OUT.json RUN.json
                                            who ran and who was refused on a text
                                            with bytes 0 and for every occurrence
    record_writers.py plan-record OUT.json SEARCHBENCH SEARCHSWEEP [--runs 3]
                                            searchbench's report and the sweep's
                                            plan/ cases, alternated
    record_writers.py variant-record OUT.json SEARCHSWEEP [--tunables T]
                                            glibc's strstr variant with processor
                                            features masked by its tunables

Exit status: 0 written, 2 a run that cannot be read.
"""
import argparse
import csv
import datetime
import os
import platform
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records import CSV_FIELDS, DocError, read_json, reporter_modules, sweepfile, write_json  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WRITERS = ("sweep-record", "plan-record", "needles-record", "contract-record", "variant-record")


def machine_words():
    model = "x86-64"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"a {os.cpu_count()}-processor {model} machine"


def glibc_version():
    return platform.libc_ver()[1] or "unknown"


def git_commit(root):
    try:
        return subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def closing_lines(text):
    return sweepfile.closing_lines(text)


def progress_line(text):
    """The log's first progress line past a tenth of the cases."""
    for line in text.splitlines():
        counts = sweepfile.progress(line)
        if counts and 10 * counts[0] >= counts[1]:
            return line
    return ""


def sweep_record(args):
    """OUT.json and one OUT-RUN.csv per run from sweeps' JSON files."""
    reporter, _, _ = reporter_modules(ROOT)
    record = {"what": args.what,
              "command": args.command, "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT), "runs": []}
    base = os.path.splitext(args.out)[0]
    for i, given in enumerate(args.runs):
        path, _, wall = given.partition("=")
        document = read_json("", path)
        log = os.path.splitext(path)[0] + ".log"
        closing, progress = [], ""
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as f:
                console = f.read()
            closing, progress = closing_lines(console), progress_line(console)
        rows = {}
        read = reporter.Results(document, path)
        for case in read.cases.values():
            row = {k: "" for k in CSV_FIELDS} | {"name": case.name}
            rows[case.name] = row
            if case.repetitions:
                row["repetitions"] = case.repetitions
            if case.error is not None:
                row["error"] = case.error
                continue
            for key, value in (("cycles/B", case.per_byte), ("cycles/call", case.per_call),
                               ("per_floor", case.per_floor), ("ticks/call", case.ticks), ("count", case.count)):
                if value is not None:
                    row[key] = f"{value:.6g}"
            row["label"] = case.label
            if case.spread >= 0:
                row["spread"] = f"{case.spread:.4g}"
            if case.cycles_cv >= 0:
                row["cycles_cv"] = f"{case.cycles_cv:.4g}"
        letter = chr(ord("A") + i)
        csv_path = f"{base}-{letter}.csv"
        with open(csv_path, "w", encoding="utf-8", newline="") as f:
            f.write(f"# each case's figures from {record['command']} (run {letter} of {os.path.basename(args.out)}, "
                    "which holds its context)\n")
            writer = csv.DictWriter(f, CSV_FIELDS, lineterminator="\n")
            writer.writeheader()
            for row in rows.values():
                writer.writerow(row)
        record["runs"].append({"run": letter, "date": document["context"].get("date", ""),
                               "wall seconds": float(wall) if wall else None, "closing lines": closing,
                               "progress line": progress,
                               "figures": os.path.basename(csv_path), "context": document["context"]})
    write_json(args.out, record)
    return 0


def plan_medians(document):
    out = {}
    for run in document["benchmarks"]:
        if run.get("aggregate_name") == "median" and run.get("run_name", "").startswith("plan/"):
            out[run["run_name"][len("plan/"):]] = run.get("ticks/call")
    return out


def plan_record(args):
    """searchbench's report and the sweep's plan/ cases, alternated."""
    record = {"what": "searchbench's report and searchsweep's plan/ cases (the report's calls), alternated",
              "command_searchbench": f"{args.searchbench} </dev/null",
              "command_plan": f"{args.searchsweep} --benchmark_filter='^plan/' --sweep_table",
              "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT), "searchbench": [], "plan": []}
    for i in range(args.runs):
        date = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")
        done = subprocess.run([args.searchbench], stdin=subprocess.DEVNULL, capture_output=True, check=True)
        record["searchbench"].append({"date": date, "load_avg": os.getloadavg()[0],
                                      "stdout": done.stdout.decode("latin-1")})
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "plan.json")
            done = subprocess.run([args.searchsweep, "--benchmark_filter=^plan/", f"--benchmark_out={out}",
                                   "--sweep_table"], capture_output=True, check=True)
            document = read_json("", out)
        record["plan"].append({"date": document["context"].get("date", ""),
                               "ticks/call": plan_medians(document)})
        if i == 0:
            record["plan"][0]["table"] = done.stdout.decode("utf-8", "replace")
    write_json(args.out, record)
    return 0


NEEDLES_COMMAND = ("build/release/searchsweep --sweep_set=real --sweep_quick "
                   "--benchmark_filter='^(memmem|pcre2_jit_ci|InstrCi_m1)/.*/all$' --benchmark_out=RUN.json")


CONTRACT_COMMAND = ("build/release/searchsweep --sweep_set=real --sweep_quick "
                    "--benchmark_filter='/(elf|english)/common(uc)?/65536' --benchmark_out=RUN.json")


def contract_record(args):
    """Which contenders ran and which were refused, with the reason, on a
    text holding a byte 0 (elf) and for every occurrence (english), from a
    run of CONTRACT_COMMAND."""
    document = read_json("", args.run)
    context = document["context"]
    record = {"what": "the contenders that ran and those refused, with the reason, on the common word of elf "
                      "(a text holding bytes 0) and of english, first and every occurrence, at 64 KiB",
              "command": CONTRACT_COMMAND, "date": context.get("date", ""),
              "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT),
              "kinds": {k[len("kind "):]: v for k, v in context.items() if k.startswith("kind ")},
              "ran": sorted({b["run_name"] for b in document["benchmarks"] if b.get("aggregate_name") == "median"}),
              "skipped": {k[len("skipped "):]: v for k, v in context.items() if k.startswith("skipped ")}}
    write_json(args.out, record)
    return 0


def needles_record(args):
    """The real texts' needles and counts from a run of NEEDLES_COMMAND."""
    document = read_json("", args.run)
    context = document["context"]

    def keys(prefix):
        return {k[len(prefix):]: v for k, v in context.items() if k.startswith(prefix)}
    record = {"what": "the real texts' needles and their counts of non-overlapping occurrences: exact (memmem), "
                      "ASCII-folded (pcre2_jit_ci) and bit-5 folded (InstrCi_m1), from the every-occurrence cases",
              "command": NEEDLES_COMMAND, "date": context.get("date", ""),
              "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT), "texts": keys("text "), "genres": keys("genre "),
              "needles": keys("needle "),
              "left out": {k: v for k, v in context.items() if k.startswith(("no needle", "left out"))},
              "skipped": keys("skipped "),
              "counts": {b["run_name"]: int(b["count"]) for b in document["benchmarks"]
                         if b.get("aggregate_name") == "median" and "count" in b}}
    write_json(args.out, record)
    return 0


def variant_record(args):
    """The C library's strstr variant with some processor features masked by
    glibc's tunables, from the context of a one-case run."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "run.json")
        subprocess.run([args.searchsweep, "--benchmark_filter=^plan/crt_strstr$", "--benchmark_repetitions=1",
                        f"--benchmark_out={out}"], env=dict(os.environ, GLIBC_TUNABLES=args.tunables),
                       capture_output=True, check=True)
        context = read_json(folder, "run.json")["context"]
    record = {"what": "the strstr variant glibc picks with the tunables below, from the run's context",
              "command": f"GLIBC_TUNABLES={args.tunables} {args.searchsweep} --benchmark_filter='^plan/crt_strstr$' "
                         "--benchmark_repetitions=1 --benchmark_out=RUN.json",
              "date": context.get("date", ""), "machine": args.machine or machine_words(), "glibc": glibc_version(),
              "commit": args.commit or git_commit(ROOT), "tunables": args.tunables,
              "strstr variant": context.get("strstr variant", "")}
    write_json(args.out, record)
    return 0


def main(argv):
    if not argv or argv[0] not in WRITERS:
        print("record_writers.py: one of " + ", ".join(WRITERS), file=sys.stderr)
        return 2
    try:
        return write(argv)
    except DocError as e:
        print(f"record_writers.py: {e}", file=sys.stderr)
        return 2


def write(argv):
    parser = argparse.ArgumentParser(prog="record_writers.py " + argv[0])
    parser.add_argument("out")
    parser.add_argument("--machine", help="the machine's description (default: from /proc/cpuinfo)")
    parser.add_argument("--commit", help="the build's commit (default: this clone's HEAD)")
    if argv[0] == "variant-record":
        parser.add_argument("searchsweep")
        parser.add_argument("--tunables", default="glibc.cpu.hwcaps=-AVX512BW")
        return variant_record(parser.parse_args(argv[1:]))
    if argv[0] == "contract-record":
        parser.add_argument("run", help="the JSON of " + CONTRACT_COMMAND)
        return contract_record(parser.parse_args(argv[1:]))
    if argv[0] == "needles-record":
        parser.add_argument("run", help="the JSON of " + NEEDLES_COMMAND)
        return needles_record(parser.parse_args(argv[1:]))
    if argv[0] == "sweep-record":
        parser.add_argument("runs", nargs="+", help="RUN.json[=WALL_SECONDS]; RUN.log beside it gives "
                            "the closing lines")
        parser.add_argument("--command", default="searchsweep --benchmark_out=RUN.json")
        parser.add_argument("--what", default="full default sweeps of one build, back to back: each case's "
                            "lowest repetition and spread")
        return sweep_record(parser.parse_args(argv[1:]))
    parser.add_argument("searchbench")
    parser.add_argument("searchsweep")
    parser.add_argument("--runs", type=int, default=3)
    return plan_record(parser.parse_args(argv[1:]))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
