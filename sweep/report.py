#!/usr/bin/env python3
"""searchsweep's reporter: the summary, the charts, the comparison of two
runs and the smoke test's checks, from Google Benchmark's JSON output.

    report.py report SWEEP.json          SWEEP.md and the charts SWEEP-*.png beside it
    report.py summary SWEEP.json [-o OUT.md]
    report.py charts SWEEP.json [--scripts]   the charts only (gnuplot), or their scripts SWEEP-*.gp
    report.py compare FIRST.json SECOND.json [--worst 15] [--tolerance 0.05]
    report.py check SWEEP.json [CONTENDER...] --list LISTED [--status N] [--skipped CASE]...

Exit status: 0 when done, 1 when an input cannot be read, a chart could not
be drawn or a check failed, 2 for a wrong command line or, for compare, two
runs that searched different texts or needles (nothing is compared).
"""
import signal
import sys

from reporter.cli import main

if __name__ == "__main__":
    # piped into head: stop quietly when the reader has had enough
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main(sys.argv[1:]))
