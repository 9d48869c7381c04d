#!/bin/sh
# Smoke test of searchsweep: runs every case of the smallest text size, the
# adversarial families' 16-byte needle at 64 KiB (their smallest: the
# position classes' sample among them) and
# every case of the benchmark's own plan, each very briefly, and checks from
# the JSON output that every listed case ran, validated (no error) and gave its
# counters, and that the cases refused by a contract were listed as skipped
# rather than run (report.py check). Every CONTENDER named must have
# validated cases of its own, at 256 bytes and on the benchmark's text. Then the summary, the charts
# (where gnuplot is installed) and the comparison are made from that JSON.
#
# usage: smoke_test.sh SEARCHSWEEP OUTPUT_PREFIX [CONTENDER...]
set -u
sweep=$1
out=$2
shift 2
top=$(dirname "$0")/..  # sweep/: report.py, report.sh, compare.sh
filter='/256$|^plan/|/adv_[a-z_]+/n16(at[0-9]+)?(uc)?/65536$'

"$sweep" --benchmark_filter="$filter" --benchmark_list_tests=true >"$out.list" || {
  echo "FAIL: could not list the cases"; exit 1; }
"$sweep" --benchmark_filter="$filter" --benchmark_min_time=0.001 --benchmark_repetitions=2 \
  --benchmark_out="$out.json" --benchmark_out_format=json >"$out.console" 2>"$out.stderr"
status=$?
cat "$out.stderr"

# The judgement of the run (report.py check): every listed case validated,
# none both skipped and run, the contract's refusals listed, every named
# contender present.
python3 "$top/report.py" check "$out.json" "$@" --list "$out.list" --status "$status" \
  --skipped BoyerMoore/found/n1/256 || exit 1

# The tools that read the JSON: the summary, the charts and the comparison
# of a file with itself.
cp "$out.json" "$out-sweep.json"
sh "$top/report.sh" "$out-sweep.json" >"$out.report" 2>&1 || { cat "$out.report"; echo "FAIL: report.sh"; exit 1; }
grep -q "^## Ranking" "$out-sweep.md" || { echo "FAIL: no ranking in $out-sweep.md"; exit 1; }
grep -q "^| 1 | " "$out-sweep.md" || { echo "FAIL: nobody ranked first in $out-sweep.md"; exit 1; }
grep -q "^## Leaderboard on the benchmark's call" "$out-sweep.md" || { echo "FAIL: no leaderboard in $out-sweep.md"; exit 1; }
grep -q "^| floor_strlen |" "$out-sweep.md" || { echo "FAIL: no floor in $out-sweep.md"; exit 1; }
if command -v gnuplot >/dev/null 2>&1; then
  for chart in found absent adv_forward random needles; do
    [ -s "$out-sweep-$chart.png" ] || { echo "FAIL: no chart $out-sweep-$chart.png"; exit 1; }
  done
fi
sh "$top/compare.sh" "$out.json" "$out-sweep.json" 0 >"$out.compare" || { cat "$out.compare"; echo "FAIL: compare.sh"; exit 1; }
grep -q "(100.0%) agree within 5%" "$out.compare" || { cat "$out.compare"; echo "FAIL: a file does not agree with itself"; exit 1; }
echo "summary, charts and comparison made"
