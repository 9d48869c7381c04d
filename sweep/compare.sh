#!/bin/sh
# Compares two searchsweep JSON files case by case (report.py compare): the
# share of shared cases whose per_floor (cycles per byte where a case has
# none; each case's lowest repetition) agree within the tolerance, each
# file's noisy share, and the worst cases.
#
# usage: compare.sh FIRST.json SECOND.json [WORST] [TOLERANCE]
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 FIRST.json SECOND.json [WORST] [TOLERANCE]" >&2
  exit 2
fi
here=$(dirname "$0")
first=$1
second=$2
shift 2
set -- "$first" "$second" ${1:+--worst "$1"} ${2:+--tolerance "$2"}
exec python3 "$here/report.py" compare "$@"
