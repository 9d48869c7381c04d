#!/bin/sh
# Smoke test of searchsweep: runs every case of the smallest text size and
# every case of the benchmark's own plan, each very briefly, and checks from
# the JSON output that every listed case ran, validated (no error) and gave its
# counters, and that the cases refused by a contract were listed as skipped
# rather than run. Every CONTENDER named must have validated cases of its
# own, at 256 bytes and on the benchmark's text. Then the summary, the charts
# (where gnuplot is installed) and the comparison are made from that JSON.
#
# usage: smoke_test.sh SEARCHSWEEP OUTPUT_PREFIX [CONTENDER...]
set -u
sweep=$1
out=$2
shift 2
here=$(dirname "$0")
filter='/256$|^plan/'

"$sweep" --benchmark_filter="$filter" --benchmark_list_tests=true >"$out.list" || {
  echo "FAIL: could not list the cases"; exit 1; }
"$sweep" --benchmark_filter="$filter" --benchmark_min_time=0.001 --benchmark_repetitions=2 \
  --benchmark_out="$out.json" --benchmark_out_format=json >"$out.console" 2>"$out.stderr"
status=$?
cat "$out.stderr"

# One line per run object: TYPE NAME ERROR HAS_FIGURE [MESSAGE]; and one line
# per skipped case from the context: SKIPPED NAME.
awk '
  /^ *\{/ { name = ""; type = ""; err = "false"; figure = 0; msg = "" }
  /"skipped [^"]*":/ { s = $0; sub(/^ *"skipped /, "", s); sub(/".*/, "", s); print "SKIPPED", s }
  /"run_name":/ { s = $0; sub(/^ *"run_name": "/, "", s); sub(/",?$/, "", s); name = s }
  /"run_type":/ { s = $0; sub(/^ *"run_type": "/, "", s); sub(/",?$/, "", s); type = s }
  /"error_occurred":/ { err = ($0 ~ /true/) ? "true" : "false" }
  /"error_message":/ { s = $0; sub(/^ *"error_message": "/, "", s); sub(/",?$/, "", s); msg = s }
  /"cycles\/B":/ { figure = 1 }
  /^ *\},?$/ { if (name != "") print type, name, err, figure, msg; name = "" }
' "$out.json" >"$out.runs" || { echo "FAIL: no JSON output"; exit 1; }

awk -v status="$status" -v contenders="$*" '
  FNR == NR { listed[$0] = 1; nlisted++; next }
  $1 == "SKIPPED" { skipped[$2] = 1; nskipped++; next }
  $1 == "iteration" {
    if ($3 == "true") {
      if (!($2 in failed)) { nfailed++; m = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, "", m); print "FAIL: " $2 ": " m }
      failed[$2] = 1
    } else if ($4 == 1) ok[$2] = 1
    ran[$2] = 1
  }
  END {
    bad = 0
    for (n in listed) if (!(n in ok)) { bad++; if (!(n in failed)) print "FAIL: " n ": did not run" }
    for (n in skipped) if (n in listed) { bad++; print "FAIL: " n ": both skipped and run" }
    if (!("BoyerMoore/found/n1/256" in skipped)) { bad++; print "FAIL: BoyerMoore/found/n1/256 not listed as skipped" }
    if (nlisted == 0) { bad++; print "FAIL: no case listed" }
    n = split(contenders, want, " ")
    for (i = 1; i <= n; i++) {
      small = 0; plan = 0
      for (c in ok) {
        if (index(c, want[i] "/") == 1 && c ~ /\/256$/) small++
        if (c == "plan/" want[i]) plan++
      }
      if (!small || !plan) { bad++; print "FAIL: " want[i] ": no validated case at 256 bytes or on the plan text" }
    }
    if (status != 0 && bad == 0) { bad++; print "FAIL: searchsweep exited with " status }
    printf "%d cases listed, %d validated, %d wrong, %d skipped by contract\n", nlisted, nlisted - bad, nfailed, nskipped
    exit bad == 0 ? 0 : 1
  }
' "$out.list" "$out.runs" || exit 1

# The tools that read the JSON: the summary, the charts and the comparison
# of a file with itself.
cp "$out.json" "$out-sweep.json"
sh "$here/report.sh" "$out-sweep.json" >"$out.report" 2>&1 || { cat "$out.report"; echo "FAIL: report.sh"; exit 1; }
grep -q "^## Leaderboard on the benchmark's call" "$out-sweep.md" || { echo "FAIL: no leaderboard in $out-sweep.md"; exit 1; }
grep -q "^| floor_strlen |" "$out-sweep.md" || { echo "FAIL: no floor in $out-sweep.md"; exit 1; }
if command -v gnuplot >/dev/null 2>&1; then
  for chart in found absent patho random needles; do
    [ -s "$out-sweep-$chart.png" ] || { echo "FAIL: no chart $out-sweep-$chart.png"; exit 1; }
  done
fi
sh "$here/compare.sh" "$out.json" "$out-sweep.json" 0 >"$out.compare" || { cat "$out.compare"; echo "FAIL: compare.sh"; exit 1; }
grep -q "(100.0%) agree within 5%" "$out.compare" || { cat "$out.compare"; echo "FAIL: a file does not agree with itself"; exit 1; }
echo "summary, charts and comparison made"
