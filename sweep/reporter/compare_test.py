"""The comparison of two different runs (testdata/old.json, new.json): the
tolerance just either side of 5% from each file's side, the worst cases in
order and with the sign of second against first, and cases one file lacks;
and of two paired runs (testdata/paired_*.json), judged by per_floor where
both have it and by cycles/B where not."""
import os
import unittest

from reporter.compare import compare
from reporter.results import load

DATA = os.path.join(os.path.dirname(__file__), "testdata")


class CompareTest(unittest.TestCase):
    def setUp(self):
        self.old = load(os.path.join(DATA, "old.json"))
        self.new = load(os.path.join(DATA, "new.json"))

    def test_old_against_new(self):
        # a: 1 -> 1.049 agrees; b: 1 -> 1.051 and c: 1.051 -> 1 do not, whichever
        # file the difference is measured from; d +50%; e -40% is the worst
        # (1 / 0.6 = 1.67 apart); f is only in old, g failed in new.
        lines, status = compare(self.old, self.new, worst=3)
        self.assertEqual(status, 0)
        self.assertEqual(lines[0], f"first:  {self.old.source}: 7 cases, 1 noisy (14.3%), 0 failed")
        self.assertEqual(lines[1], f"second: {self.new.source}: 6 cases, 0 noisy (0.0%), 1 failed")
        self.assertEqual(lines[2], "5 shared cases, 1 (20.0%) agree within 5% (per_floor; "
                                   "cycles/B on the 5 without)")
        self.assertEqual(lines[3], "5 shared cases, 1 (20.0%) agree within 5% in cycles/B alone")
        self.assertEqual(lines[4], "worst 3 (second / first - 1; first, second per_floor or cycles/B; "
                                   "spread first, second):")
        self.assertEqual([line.split()[:2] for line in lines[5:]],
                         [["-40.0%", "e/found/n5/256"], ["+50.0%", "d/found/n5/256"], ["+5.1%", "b/found/n5/256"]])
        self.assertEqual(lines[6].split()[2:], ["1", "1.5", "c/B", "6.0%", "-"])

    def test_tolerance_and_direction(self):
        cases = [
            # (first, second, tolerance, line 2)
            ("old", "new", 0.052, "5 shared cases, 3 (60.0%) agree within 5.2%"),
            ("new", "old", 0.05, "5 shared cases, 1 (20.0%) agree within 5%"),
            # d is exactly 50% apart: "at most" the tolerance agrees
            ("old", "new", 0.5, "5 shared cases, 4 (80.0%) agree within 50%"),
            ("old", "old", 0.05, "7 shared cases, 7 (100.0%) agree within 5%"),
        ]
        files = {"old": self.old, "new": self.new}
        for first, second, tolerance, want in cases:
            with self.subTest(first=first, second=second, tolerance=tolerance):
                lines, _ = compare(files[first], files[second], worst=1, tolerance=tolerance)
                self.assertTrue(lines[2].startswith(want + " (per_floor"), lines[2])
        lines, _ = compare(self.new, self.old, worst=1)
        self.assertEqual(lines[5].split()[:2], ["+66.7%", "e/found/n5/256"])

    def test_paired_runs_judged_by_per_floor(self):
        # The second run found the host twice as slow: every case's cycles
        # doubled, the floor's with them. The paired ratios hold but for
        # `fast`, which itself got 10% slower against its floor; the floor's
        # own case has no per_floor and is judged by its cycles.
        first = load(os.path.join(DATA, "paired_first.json"))
        second = load(os.path.join(DATA, "paired_second.json"))
        lines, status = compare(first, second, worst=4)
        self.assertEqual(status, 0)
        # NOISY judges per_floor's variation where a case has it: `lone` and
        # `fast` varied 30% in cycles and not in per_floor; `slow` varied 8%
        # in per_floor; the floor's own case, 20% in cycles.
        self.assertEqual(lines[1], f"second: {second.source}: 4 cases, 2 noisy (50.0%), 0 failed")
        self.assertEqual({c.name for c in second.cases.values() if c.noisy},
                         {"floor_strlen/absent/any/4096", "slow/absent/n5/4096"})
        self.assertEqual(lines[2], "4 shared cases, 2 (50.0%) agree within 5% (per_floor; "
                                   "cycles/B on the 1 without)")
        self.assertEqual(lines[3], "4 shared cases, 0 (0.0%) agree within 5% in cycles/B alone")
        self.assertEqual([line.split()[:5] for line in lines[5:]], [
            ["+100.0%", "floor_strlen/absent/any/4096", "0.04883", "0.09766", "c/B"],
            # per_floor, not the summary's ×floor (which is per byte read)
            ["+10.0%", "fast/absent/n5/4096", "2", "2.2", "per_floor"],
            ["+2.0%", "lone/absent/n5/4096", "5", "5.1", "per_floor"],
            ["+2.0%", "slow/absent/n5/4096", "10", "10.2", "per_floor"]])

    def test_names_the_texts_whose_floor_moved(self):
        # The floor's halves on found/256 10% slower in the second run, on
        # found/4096 1% faster, on found/1024 10% faster (11.1% apart from the
        # second's side): the two moved past 5% are named, furthest first.
        from reporter.results import Results
        from reporter.results_test import repetitions

        def run(floor_256, floor_4096, floor_1024):
            return Results({"benchmarks": repetitions("a/found/n5/256", [60.0, 61.0], [floor_256] * 2)
                            + repetitions("a/found/n5/4096", [600.0, 601.0], [floor_4096] * 2, size=4096)
                            + repetitions("a/found/n5/1024", [200.0, 201.0], [floor_1024] * 2, size=1024)})
        lines, _ = compare(run(20.0, 100.0, 50.0), run(22.0, 99.0, 45.0), worst=0)
        self.assertEqual(lines[-1], "the floor's pace moved by more than 5% on 2 of 3 texts (every per_floor on "
                                    "them moves with it): found/1024 -10.0%, found/256 +10.0%")
        # Without floor halves in either file, no such line.
        self.assertFalse(any("pace" in line for line in compare(self.old, self.new, worst=0)[0]))

    def test_nothing_shared(self):
        from reporter.results import Results
        empty = Results({"benchmarks": []}, "empty.json")
        lines, status = compare(self.old, empty)
        self.assertEqual((lines[-1], status), ("no case with a figure in both files", 1))


class LastPairTest(unittest.TestCase):
    """compare --last DIR: the kind of sweep written last that has the one
    before it, whichever kind that is."""

    def test_the_kind_written_last(self):
        import io
        import shutil
        import tempfile
        from contextlib import redirect_stderr, redirect_stdout
        from reporter.cli import main
        cases = [
            # (files written, oldest first; the pair compared, or None)
            (["sweep.prev", "sweep", "sweep-file.prev", "sweep-file"], ("sweep-file.prev", "sweep-file")),
            (["sweep-file.prev", "sweep-file", "sweep.prev", "sweep"], ("sweep.prev", "sweep")),
            # the last file sweep has no previous one: the full sweep's pair
            (["sweep.prev", "sweep", "sweep-file"], ("sweep.prev", "sweep")),
            (["sweep-real.prev", "sweep-real"], ("sweep-real.prev", "sweep-real")),
            (["sweep", "sweep-file"], None),
        ]
        for written, pair in cases:
            with self.subTest(written=written), tempfile.TemporaryDirectory() as tmp:
                for i, name in enumerate(written):
                    path = os.path.join(tmp, name + ".json")
                    shutil.copy(os.path.join(DATA, "old.json"), path)
                    os.utime(path, (1000 + i, 1000 + i))
                out, err = io.StringIO(), io.StringIO()
                with redirect_stdout(out), redirect_stderr(err):
                    status = main(["compare", "--last", tmp])
                if pair is None:
                    self.assertEqual(status, 2)
                    self.assertIn("no two sweeps of one kind", err.getvalue())
                    continue
                self.assertEqual(status, 0, err.getvalue())
                first, second = out.getvalue().splitlines()[:2]
                self.assertTrue(first.endswith(f"{pair[0]}.json: 7 cases, 1 noisy (14.3%), 0 failed"), first)
                self.assertIn(f"{pair[1]}.json:", second)


if __name__ == "__main__":
    unittest.main()
