# Reduces searchsweep's JSON output to one line per case, the input of the
# summary, the charts and the comparison:
#
#   NAME <tab> CYCLES_PER_BYTE <tab> CYCLES_PER_CALL <tab> CV <tab> LABEL <tab> TICKS_PER_CALL
#
# The figures are the medians over the repetitions (or the single run's
# figures when there was one repetition), CV is the coefficient of variation
# of cycles/call over the repetitions as a fraction (-1 when there were no
# repetitions; searchsweep marks a case NOISY above 0.05), LABEL is the case's
# label without the NOISY note, TICKS_PER_CALL the time-stamp ticks. A case
# that failed validation gives the line NAME <tab> error <tab> MESSAGE.
# Lines come in the order of the cases' first appearance in the file.
#
# usage: awk -f medians.awk sweep.json
# Relies on Google Benchmark's JSON layout: one key per line.
function value(line) {
  sub(/^ *"[^"]*": "?/, "", line)
  sub(/"?,?$/, "", line)
  return line
}
/^ *\{/ { name = ""; type = ""; aggregate = ""; tb = ""; tc = ""; tt = ""; rt = ""; label = ""; err = ""; message = "" }
/"run_name":/ { name = value($0) }
/"run_type":/ { type = value($0) }
/"aggregate_name":/ { aggregate = value($0) }
/"real_time":/ { rt = value($0) }
/"cycles\/B":/ { tb = value($0) }
/"cycles\/call":/ { tc = value($0) }
/"ticks\/call":/ { tt = value($0) }
/"label":/ { label = value($0); sub(/ ?NOISY cv [0-9.]+%$/, "", label) }
/"error_occurred": true/ { err = 1 }
/"error_message":/ { message = value($0) }
/^ *\},?$/ {
  if (name == "") next
  if (!(name in seen)) { seen[name] = 1; order[++count] = name }
  if (err) { failed[name] = message; next }
  if (type == "aggregate") {
    if (aggregate == "median" && tb != "") { mb[name] = tb; mc[name] = tc; ml[name] = label; mt[name] = tt }
    if (aggregate == "cv") cv[name] = (tc != "") ? tc + 0 : rt + 0
  } else if (type == "iteration" && tb != "" && !(name in sb)) {
    sb[name] = tb; sc[name] = tc; sl[name] = label; st[name] = tt
  }
  name = ""
}
END {
  for (i = 1; i <= count; i++) {
    n = order[i]
    if (n in failed) printf "%s\terror\t%s\n", n, failed[n]
    else if (n in mb) printf "%s\t%s\t%s\t%s\t%s\t%s\n", n, mb[n], mc[n], (n in cv) ? cv[n] : -1, ml[n], mt[n]
    else if (n in sb) printf "%s\t%s\t%s\t-1\t%s\t%s\n", n, sb[n], sc[n], sl[n], st[n]
  }
}
