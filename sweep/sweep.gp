# The sweep's chart: ticks per byte against text size, one line per
# contender, for the 5-byte needle found at the end of the text.
#
# usage: gnuplot -e "json='sweep.json'; png='sweep.png'; awkscript='sweep/chartdata.awk'" sweep/sweep.gp
if (!exists("json")) json = 'build/release/sweep.json'
if (!exists("png")) png = 'build/release/sweep.png'
if (!exists("awkscript")) awkscript = 'sweep/chartdata.awk'

data = png . '.dat'
system(sprintf("awk -f '%s' '%s' > '%s'", awkscript, json, data))
blocks = int(system(sprintf("grep -c '^size ' '%s'", data)))
if (blocks < 1) {
  print "sweep.gp: no validated 5-byte found case in ", json
  exit status 1
}

set terminal pngcairo size 1200,800 noenhanced font ",10"
set output png
set title "Ticks per byte, 5-byte needle found at the end of the text (median of repetitions)"
set xlabel "text size"
set ylabel "time-stamp ticks per byte (log scale)"
set logscale x 2
set logscale y 10
set xtics ("256 B" 256, "4 KiB" 4096, "64 KiB" 65536, "1 MiB" 1048576)
set xrange [200:1400000]
set grid xtics ytics mytics
set key outside right top
plot for [i=0:blocks-1] data index i using 1:2 title columnheader(2) \
  with linespoints lw 2 pt (i % 13 + 1) dt 1 + i / 8
