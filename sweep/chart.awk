# Writes a gnuplot script that draws one of the sweep's charts from the
# per-case medians of medians.awk (cycles per byte, log scales), in two
# panels: the exact searches and the case-folding ones (with the needle
# raised to upper case, so that every letter must be folded), the floor
# (strlen over the same text) in both.
#
#   mode=size    cycles/B against text size, for one family and one needle
#                (needle=n5 by default)
#   mode=needle  cycles/B against needle length, for one family at one size
#                (atsize=65536 by default)
#
# Lines: solid for this project's routines, dashed for the prebuilt and
# production searchers, dash-dot for the C and C++ libraries' plain calls,
# black for the floor; within each group every line has its own colour and
# point shape.
#
# usage: awk -f medians.awk sweep.json |
#        awk -v mode=size -v family=found -v out=sweep-found.png -f chart.awk | gnuplot
BEGIN {
  FS = "\t"
  if (mode == "") mode = "size"
  if (needle == "") needle = "n5"
  if (atsize == "") atsize = 65536
  if (family == "") family = "found"
  ncolours = split("#1f77b4 #d62728 #2ca02c #ff7f0e #9467bd #8c564b #e377c2 #17becf #bcbd22 #7f7f7f #000080 #808000", colour, " ")
  nshapes = split("5 7 9 11 13 4 6 8 10 12 1 2 3", shape, " ")
}
function group(c) {
  if (c == "floor_strlen") return 0
  if (c ~ /^(strstr|memmem|string_view_find|strcasestr)$/) return 1
  if (c ~ /^(std_search|boost_|hyperscan|pcre2|re2)/) return 3
  return 2
}
function sizename(s) {
  if (s >= 1048576) return (s / 1048576) " MiB"
  if (s >= 1024) return (s / 1024) " KiB"
  return s " B"
}
$2 == "error" { next }
{
  n = split($1, part, "/")
  if (n != 4 || part[2] != family) next
  c = part[1]; nd = part[3]; sz = part[4] + 0
  if (c == "floor_strlen") {
    floor[sz] = $2
    if (ymin == "" || $2 + 0 < ymin) ymin = $2 + 0
    next
  }
  panel = ""
  if (nd ~ /uc$/) { panel = "folding"; sub(/uc$/, "", nd) }
  else if (nd ~ /lc$/) next
  else panel = "exact"
  if (mode == "size") { if (nd != needle) next; x = sz }
  else { if (sz != atsize) next; x = substr(nd, 2) + 0 }
  key = panel SUBSEP c
  if (!(key in seen)) { seen[key] = 1; members[panel, ++count[panel]] = c; slot[panel, c] = count[panel] }
  if (!(c in known)) { known[c] = 1; names[++nnames] = c }
  if (!((key, x) in y)) { xs[key, ++points[key]] = x }
  y[key, x] = $2
  if (ymin == "" || $2 + 0 < ymin) ymin = $2 + 0
  if (ymax == "" || $2 + 0 > ymax) ymax = $2 + 0
  if (!(x in xseen)) { xseen[x] = 1; xlist[++nx] = x }
}
function block(panel, c, name,    key, i, j, t, k, n, list) {
  key = panel SUBSEP c; n = points[key]
  for (i = 1; i <= n; i++) list[i] = xs[key, i]
  for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
  printf "%s << EOD\n", name
  for (i = 1; i <= n; i++) printf "%s %s\n", list[i], y[key, list[i]]
  print "EOD"
}
# the contender's figure at the largest x it has
function last(panel, c,    key, i, best) {
  key = panel SUBSEP c; best = ""
  for (i = 1; i <= points[key]; i++) if (best == "" || xs[key, i] > best) best = xs[key, i]
  return y[key, best]
}
function plotpanel(panel, title,    i, j, t, n, c, g, idx, line, sep, name, fl, order, at) {
  printf "set title \"%s\"\n", title
  line = "plot"; sep = " "
  if (mode == "size") {
    if (nfl) { line = line sep "$floor using 1:2 with linespoints lw 4 lc rgb 'black' pt 7 ps 1.2 title 'floor_strlen'"; sep = ", \\\n  " }
  } else if (atsize in floor) {
    line = line sep sprintf("%s with lines lw 4 lc rgb 'black' title 'floor_strlen'", floor[atsize]); sep = ", \\\n  "
  }
  # the key lists the lines from the top one down at the right-hand end
  n = count[panel]
  for (i = 1; i <= n; i++) { order[i] = members[panel, i]; at[order[i]] = -last(panel, order[i]) }
  for (i = 2; i <= n; i++) for (j = i; j > 1 && at[order[j - 1]] > at[order[j]]; j--) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
  # colours and shapes go by the contender's place in its group by name, so
  # that a contender looks the same in every chart
  for (i = 1; i <= n; i++) {
    c = order[i]; g = group(c); idx = rankin[c]
    name = "$" panel slot[panel, c]
    line = line sep sprintf("%s using 1:2 with linespoints lw %s lc rgb '%s' dt %s pt %s ps 1.3 title '%s'", name,
                            g == 2 ? 2.5 : 2, colour[idx % ncolours + 1], g == 2 ? 1 : g == 3 ? 2 : 4,
                            shape[(idx + 4 * g) % nshapes + 1], c)
    sep = ", \\\n  "
  }
  print line
}
END {
  for (i = 2; i <= nnames; i++) for (j = i; j > 1 && names[j - 1] > names[j]; j--) { t = names[j]; names[j] = names[j - 1]; names[j - 1] = t }
  for (i = 1; i <= nnames; i++) rankin[names[i]] = ingroup[group(names[i])]++
  for (i = 2; i <= nx; i++) for (j = i; j > 1 && xlist[j - 1] > xlist[j]; j--) { t = xlist[j]; xlist[j] = xlist[j - 1]; xlist[j - 1] = t }
  if (count["exact"] + count["folding"] == 0) { print "print 'chart.awk: no figures for this chart'"; print "exit status 1"; exit }
  for (p = 1; p <= 2; p++) {
    panel = p == 1 ? "exact" : "folding"
    for (i = 1; i <= count[panel]; i++) block(panel, members[panel, i], "$" panel i)
  }
  nfl = 0
  if (mode == "size") {
    print "$floor << EOD"
    for (i = 1; i <= nx; i++) if (xlist[i] in floor) { print xlist[i], floor[xlist[i]]; nfl++ }
    print "EOD"
  }
  printf "set terminal pngcairo size 1900,1050 noenhanced font \",12\"\n"
  printf "set output '%s'\n", out
  if (mode == "size")
    headline = sprintf("%s family, %s-byte needle: cycles per byte against text size (median of repetitions; lower is faster)", family, substr(needle, 2))
  else
    headline = sprintf("%s family, %s text: cycles per byte against needle length (median of repetitions; lower is faster)", family, sizename(atsize))
  printf "set multiplot title \"%s\" font \",15\"\n", headline
  print "set logscale xy"
  print "set grid xtics ytics mytics lc rgb '#cccccc'"
  print "set ylabel 'core cycles per byte (log scale)'"
  print "set format y '%g'"
  xt = ""
  for (i = 1; i <= nx; i++) xt = xt (i > 1 ? ", " : "") sprintf("\"%s\" %s", mode == "size" ? sizename(xlist[i]) : xlist[i], xlist[i])
  printf "set xtics (%s)%s\n", xt, mode == "size" ? " rotate by -30" : ""
  printf "set xrange [%g:%g]\n", xlist[1] / 1.4, xlist[nx] * 1.4
  # one vertical scale for both panels, whole decades
  printf "set yrange [%g:%g]\n", 10 ^ int(log(ymin) / log(10) - (ymin < 1 ? 1 : 0)), 10 ^ int(log(ymax) / log(10) + 1)
  print (mode == "size" ? "set xlabel 'text size (log scale)'" : "set xlabel 'needle length in bytes (log scale)'")
  print "set key outside right top vertical spacing 1.2 samplen 4 font ',11'"
  print "set lmargin 9; set rmargin 30"
  print "set size 0.58,0.95; set origin 0,0"
  plotpanel("exact", "exact searches")
  print "set rmargin 20"
  print "set size 0.42,0.95; set origin 0.58,0"
  print "unset ylabel"
  plotpanel("folding", "case-folding searches (needle in upper case)")
  print "unset multiplot"
}
