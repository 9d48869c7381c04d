#!/bin/sh
# Compares two searchsweep JSON files case by case: for every case both hold
# with a figure, the median cycles per byte of the one against the other. Prints
# the share of shared cases that agree within the tolerance (the larger
# median at most TOLERANCE above the smaller), the share of each file's cases
# marked noisy (coefficient of variation over 5%), and the worst cases.
#
# usage: compare.sh FIRST.json SECOND.json [WORST=15] [TOLERANCE=0.05]
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 FIRST.json SECOND.json [WORST] [TOLERANCE]" >&2
  exit 2
fi
here=$(dirname "$0")
worst=${3:-15}
tolerance=${4:-0.05}
for f in "$1" "$2"; do
  [ -r "$f" ] || { echo "$0: cannot read $f" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -f "$here/medians.awk" "$1" >"$tmp/a"
awk -f "$here/medians.awk" "$2" >"$tmp/b"
awk -F '\t' -v worst="$worst" -v tolerance="$tolerance" -v first="$1" -v second="$2" '
  FNR == NR { if ($2 != "error") { a[$1] = $2; ca[$1] = $4 } else ea++; na++; next }
  { if ($2 != "error") { b[$1] = $2; cb[$1] = $4 } else eb++; nb++ }
  END {
    for (n in a) if (n in b && a[n] > 0 && b[n] > 0) {
      shared++
      r = b[n] / a[n]; d = (r >= 1 ? r : 1 / r) - 1
      if (d <= tolerance) within++
      diff[n] = d; ratio[n] = r
    }
    for (n in a) if (ca[n] > 0.05) noisya++
    for (n in b) if (cb[n] > 0.05) noisyb++
    printf "first:  %s: %d cases, %d noisy (%.1f%%), %d failed\n", first, na, noisya, na ? 100 * noisya / na : 0, ea
    printf "second: %s: %d cases, %d noisy (%.1f%%), %d failed\n", second, nb, noisyb, nb ? 100 * noisyb / nb : 0, eb
    if (!shared) { print "no case with a figure in both files"; exit 1 }
    printf "%d shared cases, %d (%.1f%%) agree within %g%% (median cycles/B)\n", shared, within, 100 * within / shared, 100 * tolerance
    # the worst ones: selection by repeated maximum (a few dozen at most)
    if (worst > 0) printf "worst %d (second / first - 1; first, second cycles/B; cv first, second):\n", worst
    for (k = 1; k <= worst && k <= shared; k++) {
      best = ""; m = -1
      for (n in diff) if (diff[n] > m) { m = diff[n]; best = n }
      printf "  %+7.1f%%  %-40s %10.4g %10.4g   %5.1f%% %5.1f%%\n", 100 * (ratio[best] - 1), best, a[best], b[best], 100 * ca[best], 100 * cb[best]
      delete diff[best]
    }
  }
' "$tmp/a" "$tmp/b"
