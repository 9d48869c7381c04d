# Writes the sweep's summary in Markdown (sweep.md) from the per-case medians
# that medians.awk extracts from the JSON file:
#   - the leaderboard on the benchmark's own call (the plan/ cases);
#   - a leaderboard per family at 64 KiB, every needle length;
#   - a table per family and needle: for every text size, the fastest exact
#     and the fastest case-folding contender, and every contender's median
#     cycles per byte with its ratio to the fastest of its kind and to the
#     floor (strlen over the same text).
#
# usage: awk -f medians.awk sweep.json | awk -v source=sweep.json -f summary.awk > sweep.md
BEGIN { FS = "\t" }
function sizename(s) {
  if (s >= 1048576) return (s / 1048576) " MiB"
  if (s >= 1024) return (s / 1024) " KiB"
  return s " B"
}
function num(x) {
  if (x >= 100) return sprintf("%.0f", x)
  if (x >= 10) return sprintf("%.1f", x)
  if (x >= 1) return sprintf("%.2f", x)
  return sprintf("%.3f", x)
}
function times(x) { return (x < 10 ? sprintf("%.2f", x) : sprintf("%.0f", x)) "×" }
# insertion sort of keys list[1..n] by value[key], ascending
function sortby(list, n, value,    i, j, t) {
  for (i = 2; i <= n; i++)
    for (j = i; j > 1 && value[list[j - 1]] > value[list[j]]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
}
$2 == "error" { failed[++nfailed] = $1 ": " $3; next }
{
  name = $1; tb = $2 + 0; tc = $3 + 0; cv = $4 + 0; tt = $6 + 0
  if (cv > 0.05) noisy[name] = cv
  cases++
  if (name ~ /^plan\//) {
    sub(/^plan\//, "", name)
    plan[++nplan] = name; plantc[name] = tc; plantb[name] = tb; plancv[name] = cv; plantt[name] = tt
    next
  }
  n = split(name, part, "/")
  if (n != 4) next
  contender = part[1]; family = part[2]; needle = part[3]; size = part[4] + 0
  if (contender == "floor_strlen") { floor[family, size] = tb; next }
  folding = needle ~ /(uc|lc)$/
  base = needle; sub(/(uc|lc)$/, "", base)
  row = folding ? contender " (" substr(needle, length(needle) - 1) ")" : contender
  if (!((family, base) in tables)) { tables[family, base] = 1 }
  if (!((family, base, row) in inrow)) { inrow[family, base, row] = 1; rows[family, base, ++nrows[family, base]] = row; rowfolding[row] = folding }
  fig[family, base, row, size] = tb
  if (!(size in sized)) { sized[size] = 1; sizes[++nsizes] = size; sizeval[size] = size }
  if (!(family in famseen)) { famseen[family] = 1; }
  if (!(base in needseen)) { needseen[base] = 1; needles[++nneedles] = base; needval[base] = substr(base, 2) + 0 }
  best = folding ? "folding" : "exact"
  if (!((family, base, size, best) in fastest) || tb < fastest[family, base, size, best]) {
    fastest[family, base, size, best] = tb; fastname[family, base, size, best] = row
  }
}
END {
  sortby(sizes, nsizes, sizeval)
  sortby(needles, nneedles, needval)
  nfam = split("found absent patho random", families, " ")

  print "# searchsweep summary"
  print ""
  printf "From `%s`: %d cases with a figure, %d marked noisy (coefficient of variation over 5%%), %d failed.\n", source, cases, length(noisy), nfailed
  print "Figures are medians over the repetitions, in core cycles per byte of text (c/B) unless said otherwise;"
  print "`×best` is the ratio to the fastest contender of its kind (exact or case-folding) on the same text and needle,"
  print "`×floor` the ratio to `floor_strlen`, glibc's strlen over the same text (reading it once, searching nothing)."
  print "Case-folding contenders are marked `(uc)` (needle with a-z raised to A-Z) or `(lc)` (needle as in the text)."
  print "Searchers and patterns of the prebuilt and production contenders are built once per case, outside the timed loop."
  for (i = 1; i <= nfailed; i++) { if (i == 1) print "\nFailed cases:\n"; print "- " failed[i] }

  # ---- the benchmark's own call
  if (nplan) {
    print ""
    print "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)"
    print ""
    print "Core cycles per call, and time-stamp ticks per call (the unit of searchbench's report; at whatever clock the core ran)."
    print "`wings`, or `Wings` for the case-folding contenders; `_L` rows take searchbench's long patterns."
    print ""
    print "| rank | case | cycles/call | ticks/call | ×best | ×floor |"
    print "|---:|---|---:|---:|---:|---:|"
    sortby(plan, nplan, plantc)
    top = ""
    for (i = 1; i <= nplan; i++) if (plan[i] != "floor_strlen") { top = plan[i]; break }
    fl = ("floor_strlen" in plantc) ? plantc["floor_strlen"] : 0
    rank = 0
    for (i = 1; i <= nplan; i++) {
      p = plan[i]
      if (p == "floor_strlen") { printf "| | **floor_strlen** | %.0f | %.0f | | 1× |\n", plantc[p], plantt[p]; continue }
      printf "| %d | %s | %.0f | %.0f | %s | %s |\n", ++rank, p, plantc[p], plantt[p], times(plantc[p] / plantc[top]), fl ? times(plantc[p] / fl) : "-"
    }
  }

  # ---- per family at 64 KiB
  print ""
  print "## Leaderboards at 64 KiB"
  for (f = 1; f <= nfam; f++) {
    fam = families[f]
    if (!((fam, 65536) in floor) && !((fam, "n5") in tables)) continue
    print ""
    printf "### %s, 64 KiB: c/B (×floor), by the 5-byte needle\n\n", fam
    printf "| rank | contender |"; for (k = 1; k <= nneedles; k++) printf " %s |", needles[k]; print ""
    printf "|---:|---|"; for (k = 1; k <= nneedles; k++) printf "---:|"; print ""
    fl = floor[fam, 65536]
    if (fl) { printf "| | **floor_strlen** |"; for (k = 1; k <= nneedles; k++) printf " %s |", num(fl); print "" }
    n = 0; delete list; delete key
    for (r = 1; r <= nrows[fam, "n5"]; r++) {
      row = rows[fam, "n5", r]
      if (!((fam, "n5", row, 65536) in fig)) continue
      list[++n] = row; key[row] = fig[fam, "n5", row, 65536]
    }
    sortby(list, n, key)
    for (r = 1; r <= n; r++) {
      row = list[r]
      printf "| %d | %s |", r, row
      for (k = 1; k <= nneedles; k++) {
        x = (fam, needles[k], row, 65536) in fig ? fig[fam, needles[k], row, 65536] : ""
        if (x == "") printf " - |"
        else printf " %s (%s) |", num(x), fl ? times(x / fl) : "-"
      }
      print ""
    }
  }

  # ---- per family and needle, every size
  for (f = 1; f <= nfam; f++) {
    fam = families[f]
    print ""
    printf "## %s\n", fam
    for (k = 1; k <= nneedles; k++) {
      nd = needles[k]
      if (!((fam, nd) in tables)) continue
      print ""
      printf "### %s, %s: c/B ×best ×floor\n\n", fam, nd
      printf "| contender |"; for (s = 1; s <= nsizes; s++) if ((fam, nd, sizes[s], "exact") in fastest || (fam, nd, sizes[s], "folding") in fastest) printf " %s |", sizename(sizes[s]); print ""
      printf "|---|"; for (s = 1; s <= nsizes; s++) if ((fam, nd, sizes[s], "exact") in fastest || (fam, nd, sizes[s], "folding") in fastest) printf "---|"; print ""
      for (b = 1; b <= 2; b++) {
        kind = b == 1 ? "exact" : "folding"
        printf "| **fastest %s** |", kind
        for (s = 1; s <= nsizes; s++) {
          sz = sizes[s]
          if (!((fam, nd, sz, "exact") in fastest || (fam, nd, sz, "folding") in fastest)) continue
          if ((fam, nd, sz, kind) in fastest) printf " **%s** %s |", fastname[fam, nd, sz, kind], num(fastest[fam, nd, sz, kind])
          else printf " - |"
        }
        print ""
      }
      printf "| floor_strlen |"
      for (s = 1; s <= nsizes; s++) {
        sz = sizes[s]
        if (!((fam, nd, sz, "exact") in fastest || (fam, nd, sz, "folding") in fastest)) continue
        printf " %s |", ((fam, sz) in floor) ? num(floor[fam, sz]) : "-"
      }
      print ""
      # rows: by the figure at 64 KiB, exact ones first
      n = 0; delete list; delete key
      for (r = 1; r <= nrows[fam, nd]; r++) {
        row = rows[fam, nd, r]; list[++n] = row
        key[row] = rowfolding[row] * 1e9 + (((fam, nd, row, 65536) in fig) ? fig[fam, nd, row, 65536] : (((fam, nd, row, 256) in fig) ? 1e6 + fig[fam, nd, row, 256] : 1e8))
      }
      sortby(list, n, key)
      for (r = 1; r <= n; r++) {
        row = list[r]; kind = rowfolding[row] ? "folding" : "exact"
        printf "| %s |", row
        for (s = 1; s <= nsizes; s++) {
          sz = sizes[s]
          if (!((fam, nd, sz, "exact") in fastest || (fam, nd, sz, "folding") in fastest)) continue
          if (!((fam, nd, row, sz) in fig)) { printf " |"; continue }
          x = fig[fam, nd, row, sz]
          printf " %s %s %s |", num(x), times(x / fastest[fam, nd, sz, kind]), ((fam, sz) in floor) ? times(x / floor[fam, sz]) : ""
        }
        print ""
      }
    }
  }
}
