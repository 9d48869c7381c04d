#!/bin/sh
# Writes the sweep's summary and charts beside its JSON file SWEEP.json:
#   SWEEP.md                       the summary (summary.awk)
#   SWEEP-found.png, SWEEP-absent.png, SWEEP-patho.png, SWEEP-random.png
#                                  cycles/B against text size, 5-byte needle
#   SWEEP-needles.png              cycles/B against needle length, found
#                                  family, 64 KiB text (256 B when the run
#                                  had no 64 KiB case)
# Without gnuplot only the summary is written (and it says so).
#
# usage: report.sh SWEEP.json
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 SWEEP.json" >&2
  exit 2
fi
here=$(dirname "$0")
json=$1
base=${json%.json}
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
awk -f "$here/medians.awk" "$json" >"$tmp"
[ -s "$tmp" ] || { echo "$0: no case in $json" >&2; exit 1; }
awk -v source="$(basename "$json")" -f "$here/summary.awk" "$tmp" >"$base.md"
echo "summary: $base.md"
if ! command -v gnuplot >/dev/null 2>&1; then
  echo "$0: gnuplot not found: no charts drawn" >&2
  exit 0
fi
status=0
for family in found absent patho random; do
  awk -v mode=size -v family="$family" -v needle=n5 -v out="$base-$family.png" -f "$here/chart.awk" "$tmp" |
    gnuplot || status=1
done
# 64 KiB, or the smallest size when the run had no 64 KiB case (a filtered run)
atsize=65536
grep -q '^[^/]*/found/n5/65536	' "$tmp" || atsize=256
awk -v mode=needle -v family=found -v atsize=$atsize -v out="$base-needles.png" -f "$here/chart.awk" "$tmp" |
  gnuplot || status=1
echo "charts: $base-found.png $base-absent.png $base-patho.png $base-random.png $base-needles.png"
exit $status
