"""The reporter's command line; see sweep/report.py."""
import argparse
import os
import shutil
import subprocess
import sys

from . import rules
from .charts import charts
from .check import check
from .compare import compare, different_inputs
from .results import ReportError, load
from .sweepfile import document as read_document
from .summary import console_lines, summary


class Parser(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        print(f"{self.prog}: {message}", file=sys.stderr)
        sys.exit(2)


def _base(path):
    return path[: -len(".json")] if path.endswith(".json") else path


def draw(results, base, err=sys.stderr):
    """Draws every chart with gnuplot; (files drawn, status)."""
    if shutil.which("gnuplot") is None:
        print("report.py: gnuplot not found: no charts drawn", file=err)
        return [], 0
    drawn, status = [], 0
    for path, script in charts(results, base):
        if script is None:
            print(f"report.py: no figures for {path}", file=err)
            continue
        run = subprocess.run(["gnuplot"], input=script, text=True, capture_output=True)
        if run.returncode != 0:
            print(f"report.py: gnuplot failed on {path}:\n{run.stderr}", file=err)
            status = 1
        else:
            drawn.append(path)
    return drawn, status


# The sweeps make writes, each keeping the one before as NAME.prev.json.
LAST_KINDS = ("sweep", "sweep-file", "sweep-real", "sweep-adversaries", "sweep-worst")


def last_pair(folder):
    """(previous, last) of the kind of sweep written last in the folder that
    has one before it; None when no kind has two."""
    pairs = []
    for kind in LAST_KINDS:
        last, previous = os.path.join(folder, f"{kind}.json"), os.path.join(folder, f"{kind}.prev.json")
        if os.path.isfile(last) and os.path.isfile(previous):
            pairs.append((os.path.getmtime(last), previous, last))
    return max(pairs)[1:] if pairs else None


def main(argv):
    parser = Parser(prog="report.py", description="searchsweep's summary, charts, comparison and checks")
    commands = parser.add_subparsers(dest="command", required=True, parser_class=Parser)
    figure = {"choices": rules.FIGURES, "default": rules.ONE_OFF,
              "help": "the figure to rank, judge and draw by: one-off (default: no call repeats the search "
                      "just made) or repeated (the same search back to back)"}
    p = commands.add_parser("report", help="SWEEP.md and the charts beside SWEEP.json")
    p.add_argument("json")
    p.add_argument("--figure", **figure)
    p = commands.add_parser("summary", help="the summary in Markdown")
    p.add_argument("json")
    p.add_argument("-o", "--out", help="write here instead of the standard output")
    p.add_argument("--figure", **figure)
    p = commands.add_parser("charts", help="the charts beside SWEEP.json (gnuplot)")
    p.add_argument("json")
    p.add_argument("--figure", **figure)
    p.add_argument("--scripts", action="store_true",
                   help="write each chart's gnuplot script (data included) as SWEEP-*.gp instead of drawing it")
    p = commands.add_parser("compare", help="two sweeps case by case")
    p.add_argument("first", nargs="?")
    p.add_argument("second", nargs="?")
    p.add_argument("--last", metavar="DIR",
                   help="instead of FIRST and SECOND: the sweep written last in DIR (" + ", ".join(
                       f"{k}.json" for k in LAST_KINDS) + ") against the one before it (NAME.prev.json)")
    p.add_argument("--worst", type=int, default=rules.COMPARE_WORST, help="how many of the worst cases to list")
    p.add_argument("--tolerance", type=float, default=rules.COMPARE_TOLERANCE, help="as a fraction")
    p.add_argument("--figure", **figure)
    p = commands.add_parser("check", help="the smoke test's judgement of a short run")
    p.add_argument("json")
    p.add_argument("--list", required=True, help="the names --benchmark_list_tests printed")
    p.add_argument("--status", type=int, default=0, help="searchsweep's exit status")
    p.add_argument("--skipped", action="append", default=[], help="a case that must be listed as skipped")
    p.add_argument("contenders", nargs="*", help="contenders that must have validated cases")
    args = parser.parse_args(argv)
    try:
        return run(args)
    except ReportError as e:
        print(f"report.py: {e}", file=sys.stderr)
        return 1


def run(args):
    if args.command == "compare":
        if args.worst < 0 or not args.tolerance >= 0:
            print("report.py: --worst and --tolerance must not be negative", file=sys.stderr)
            return 2
        if args.last is not None:
            if args.first is not None:
                print("report.py: compare takes --last DIR or FIRST SECOND, not both", file=sys.stderr)
                return 2
            pair = last_pair(args.last)
            if pair is None:
                print(f"report.py: no two sweeps of one kind in {args.last} to compare: each of "
                      + ", ".join(f"{k}.json" for k in LAST_KINDS) + " needs the one before it, "
                      "NAME.prev.json, which the next sweep of that kind keeps", file=sys.stderr)
                return 2
            args.first, args.second = pair
        elif args.second is None:
            print("report.py: compare takes FIRST SECOND, or --last DIR", file=sys.stderr)
            return 2
        first, second = load(args.first, args.figure), load(args.second, args.figure)
        if first.figure != second.figure:
            # One file lacks the figure asked for: both by the one they share.
            print(f"report.py: {args.first if first.figure != args.figure else args.second} holds no "
                  f"{args.figure} figure: both runs compared by the {rules.REPEATED} figure", file=sys.stderr)
            first, second = load(args.first, rules.REPEATED), load(args.second, rules.REPEATED)
        different = different_inputs(first, second)
        if different:
            print("report.py: refused: the two runs searched different inputs, so their cases cannot be "
                  "compared:", file=sys.stderr)
            for line in different:
                print(f"  {line}", file=sys.stderr)
            return 2
        lines, status = compare(first, second, args.worst, args.tolerance)
        print("\n".join(lines))
        return status
    if args.command == "check":
        try:
            with open(args.list, encoding="utf-8") as f:
                listed = [line.strip() for line in f if line.strip()]
            document = read_document(args.json)
        except (OSError, ValueError, ReportError) as e:
            print(f"FAIL: cannot read the run's output: {e}")
            return 1
        lines, ok = check(document, listed, args.status, args.skipped, args.contenders, args.json)
        print("\n".join(lines))
        return 0 if ok else 1
    results = load(args.json, args.figure)
    if not results.cases:
        raise ReportError(f"no case in {args.json}")
    # The same file by its other figure, for the rankings that would change.
    others = [f for f in results.figures if f != results.figure]
    other = load(args.json, others[0]) if others else None
    source = os.path.basename(args.json)
    if args.command == "summary":
        text = summary(results, source, other)
        if args.out:
            write(args.out, text)
        else:
            sys.stdout.write(text)
        return 0
    base = _base(args.json)
    status = 0
    if args.command == "report":
        write(base + ".md", summary(results, source, other))
        print(f"summary: {base}.md")
        for line in console_lines(results):
            print(line, file=sys.stderr)
    if args.command == "charts" and args.scripts:
        for path, script in charts(results, base):
            if script is not None:
                write(path[: -len(".png")] + ".gp", script)
                print(f"script: {path[: -len('.png')]}.gp")
        return 0
    drawn, status = draw(results, base)
    if drawn:
        print("charts: " + " ".join(drawn))
    return status


def write(path, text):
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    except OSError as e:
        raise ReportError(f"cannot write {path}: {e.strerror}") from None
