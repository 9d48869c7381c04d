#!/bin/sh
# Writes the sweep's summary and charts beside its JSON file SWEEP.json
# (report.py report): SWEEP.md, the charts SWEEP-<family>.png of every
# synthetic family, SWEEP-needles.png, and SWEEP-<text>.png and
# SWEEP-<text>-all.png of every real text and of the user's file. Without
# gnuplot only the summary is written (and it says so).
#
# usage: report.sh SWEEP.json
if [ $# -ne 1 ]; then
  echo "usage: $0 SWEEP.json" >&2
  exit 2
fi
exec python3 "$(dirname "$0")/report.py" report "$1"
