#!/usr/bin/env python3
"""The closing lines the sweep-time record keeps of a run's console, and its pairing of the
two builds' runs into rounds."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep_time_figures as f  # noqa: E402
import sweep_time_record as r  # noqa: E402


class ClosingLines(unittest.TestCase):
    def test_the_closing_lines_among_the_console(self):
        stderr = "\n".join([
            "2027-01-03T06:00:00+00:00",
            "searchsweep: cases 10 of 20 done, 5 s spent, about 5 s left",
            "searchsweep: 20 of 20 cases done in 10 s",
            "searchsweep: 20 cases run, 0 skipped by contract, 0 wrong-result reports, 1 noisy cases",
            "Load Average: 1.0",
            "searchsweep: 100 timed batches, 1 of them disturbed and left out",
        ])
        self.assertEqual(r.sweepfile.closing_lines(stderr), [
            "searchsweep: 20 of 20 cases done in 10 s",
            "searchsweep: 20 cases run, 0 skipped by contract, 0 wrong-result reports, 1 noisy cases",
            "searchsweep: 100 timed batches, 1 of them disturbed and left out"])


class Rounds(unittest.TestCase):
    def test_each_new_run_with_the_old_run_just_before_it(self):
        runs = [{"build": b, "wall_seconds": i} for i, b in enumerate(["old", "new", "new", "old", "old", "new",
                                                                       "old"])]
        self.assertEqual([(o["wall_seconds"], n["wall_seconds"]) for o, n in f.rounds({"runs": runs})],
                         [(0, 1), (4, 5)])


if __name__ == "__main__":
    unittest.main()
