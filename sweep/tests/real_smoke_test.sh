#!/bin/sh
# Smoke test of the real texts' set: every case of the 64 KiB cuts, both
# kinds, each very briefly, checked from the JSON output as the default
# set's smoke test checks its own (report.py check): every listed case
# validated, its count matching the reference's in the every-occurrence
# cases, and the refusals listed (counting by a routine that measures the
# text on every call; a zero-terminated search on the machine code). A text
# whose package is missing is left out by the sweep, and its refusals are
# then not asked for.
#
# usage: real_smoke_test.sh SEARCHSWEEP OUTPUT_PREFIX
set -u
sweep=$1
out=$2
top=$(dirname "$0")/..  # sweep/: report.py, report.sh, compare.sh
filter='/65536(/all)?$'

"$sweep" --sweep_set=real --benchmark_filter="$filter" --benchmark_list_tests=true >"$out.list" 2>/dev/null || {
  echo "FAIL: could not list the cases"; exit 1; }
"$sweep" --sweep_set=real --benchmark_filter="$filter" --benchmark_min_time=0.0005 --benchmark_repetitions=1 \
  --benchmark_out="$out.json" --benchmark_out_format=json >"$out.console" 2>"$out.stderr"
status=$?
cat "$out.stderr"
set --
grep -q '^memmem/english/' "$out.list" && set -- "$@" --skipped InStringV/english/common/65536/all
grep -q '^memmem/elf/' "$out.list" && set -- "$@" --skipped strstr/elf/common/65536
python3 "$top/report.py" check "$out.json" --list "$out.list" --status "$status" "$@"
