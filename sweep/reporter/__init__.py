"""The sweep's reporter: reads searchsweep's Google Benchmark JSON and writes
the summary (ranking and tables), the charts' gnuplot scripts, the comparison
of two runs and the smoke test's checks. Run through sweep/report.py."""
