# Turns searchsweep's JSON output into the chart's data: for the 5-byte
# needle in the found family (the upper-case needle for the case-folding
# contenders), one block per contender, each a header line with its name and
# then "size ticks/B" rows in increasing size. The figure is the median over
# the repetitions, or the single run's figure when there was one repetition.
# Cases that failed carry no ticks/B and are left out.
#
# usage: awk -f chartdata.awk sweep.json
# Relies on Google Benchmark's JSON layout: one key per line.
/^ *\{/ { name = ""; type = ""; aggregate = ""; ticks = "" }
/"run_name":/ { name = $0; sub(/^ *"run_name": "/, "", name); sub(/",?$/, "", name) }
/"run_type":/ { type = $0; sub(/^ *"run_type": "/, "", type); sub(/",?$/, "", type) }
/"aggregate_name":/ { aggregate = $0; sub(/^ *"aggregate_name": "/, "", aggregate); sub(/",?$/, "", aggregate) }
/"ticks\/B":/ { ticks = $0; sub(/^ *"ticks\/B": /, "", ticks); sub(/,$/, "", ticks) }
/^ *\},?$/ {
  if (name ~ /^[^\/]+\/found\/n5(uc)?\/[0-9]+$/ && ticks != "") {
    split(name, part, "/")
    key = part[1] SUBSEP part[4]
    if (type == "aggregate" && aggregate == "median") median[key] = ticks
    else if (type == "iteration" && !(key in single)) single[key] = ticks
    if (!(part[1] in seen)) { seen[part[1]] = 1; order[++contenders] = part[1] }
    if (!(part[4] in sized)) { sized[part[4]] = 1; sizes[++nsizes] = part[4] + 0 }
  }
  name = ""
}
END {
  for (i = 2; i <= nsizes; i++)  # insertion sort: a handful of sizes
    for (j = i; j > 1 && sizes[j - 1] > sizes[j]; j--) { t = sizes[j]; sizes[j] = sizes[j - 1]; sizes[j - 1] = t }
  blocks = 0
  for (c = 1; c <= contenders; c++) {
    rows = ""
    for (s = 1; s <= nsizes; s++) {
      key = order[c] SUBSEP sizes[s]
      if (key in median) rows = rows sizes[s] " " median[key] "\n"
      else if (key in single) rows = rows sizes[s] " " single[key] "\n"
    }
    if (rows == "") continue
    if (blocks++) printf "\n\n"
    printf "size \"%s\"\n%s", order[c], rows
  }
}
