#!/bin/sh
# Smoke test of the worst set (searchsweep --sweep_set=worst): its short
# needles, the floor, and one quadratic contender at the longest needle,
# each very briefly. Every listed case must run and validate (report.py
# check); the set must hold the quadratic contender at the longest needle
# (the worst set's own cap) and only the worst shapes at one size; the
# summary must hold the growth table with that contender's growth.
#
# usage: worst_smoke_test.sh SEARCHSWEEP OUTPUT_PREFIX
set -u
sweep=$1
out=$2
top=$(dirname "$0")/..  # sweep/: report.py, report.sh
filter='/n(16|42)(uc)?/65536$|/any/65536$|^finstr/adv_forward/n4096/65536$'

"$sweep" --sweep_set=worst --benchmark_list_tests=true >"$out.all" || { echo "FAIL: could not list the set"; exit 1; }
grep -qx 'finstr/adv_forward/n4096/65536' "$out.all" || {
  echo "FAIL: the worst set leaves finstr out at the longest needle"; exit 1; }
if grep -Ev '^[A-Za-z0-9_]+/adv_(forward|pair|shift|period)/(n(16|42|256|4096)(uc)?|any)/65536$' "$out.all"; then
  echo "FAIL: the worst set holds the cases above, outside its shapes, needles and size"; exit 1
fi
"$sweep" --sweep_set=worst --benchmark_filter="$filter" --benchmark_list_tests=true >"$out.list" || {
  echo "FAIL: could not list the cases"; exit 1; }
"$sweep" --sweep_set=worst --benchmark_filter="$filter" --benchmark_min_time=0.001 --benchmark_repetitions=2 \
  --benchmark_out="$out.json" --benchmark_out_format=json >"$out.console" 2>"$out.stderr"
status=$?
cat "$out.stderr"
python3 "$top/report.py" check "$out.json" --list "$out.list" --status "$status" || exit 1

cp "$out.json" "$out-worst.json"
sh "$top/report.sh" "$out-worst.json" >"$out.report" 2>&1 || { cat "$out.report"; echo "FAIL: report.sh"; exit 1; }
grep -q "^## Growth with the needle's length" "$out-worst.md" || { echo "FAIL: no growth table in $out-worst.md"; exit 1; }
grep -Eq '^\| finstr \| routine \|.*\| [0-9.]+× \(adv_forward\) \|$' "$out-worst.md" || {
  echo "FAIL: no growth of finstr on adv_forward in $out-worst.md"; exit 1; }
echo "worst set smoke test passed"
