"""The summary and its ranking on hand-written fixtures (sweep/testdata):
figures just either side of the noisy threshold, of the fastest, of the
floor; skipped and failed cases; every-occurrence cases and real texts."""
import os
import unittest

from reporter.ranking import SCOPES, rank
from reporter.results import load
from reporter.summary import summary

DATA = os.path.join(os.path.dirname(__file__), "..", "testdata")


def fixture(name):
    return load(os.path.join(DATA, name))


def section(text, heading):
    """The lines of a Markdown section, from its heading to the next heading of any level."""
    lines = text.splitlines()
    start = lines.index(heading)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("#")), len(lines))
    return [line for line in lines[start + 1:end] if line]


class RankingTest(unittest.TestCase):
    def setUp(self):
        self.md = summary(fixture("ranking.json"), "ranking.json")

    def test_tables(self):
        # fast: ratios 1, 2, 2, 1, 1 over five cases (geometric mean 4^(1/5));
        # slow loses the 256-byte case by half a percent; prod is fastest on
        # english, skipped one case and failed one; the floor is faster than
        # all of them and is not what they are divided by.
        head = ["| rank | contender | kind | ×fastest | cases | won | skipped | failed | worst |",
                "|---:|---|---|---:|---:|---:|---:|---:|---|"]
        cases = [
            ("### All cases (6 cases)", [
                "| 1 | fold | routine | 1.00× | 1 | 1 | 0 | 0 | found/n5uc/256 1.00× |",
                "| 2 | fast | routine | 1.32× | 5 | 3 | 0 | 0 | found/n5/256/all 2.00× |",
                "| 3 | prod | production | 1.59× | 3 | 2 | 1 | 1 | found/n5/256 4.00× |",
                "| 4 | slow | library | 2.00× | 5 | 1 | 0 | 0 | english/common/1024 8.00× |"]),
            ("### Every occurrence (2 cases)", [
                "| 1 | prod | production | 1.00× | 1 | 1 | 1 | 0 | english/common/1024/all 1.00× |",
                "| 2 | fast | routine | 1.41× | 2 | 1 | 0 | 0 | found/n5/256/all 2.00× |",
                "| 3 | slow | library | 1.41× | 2 | 1 | 0 | 0 | english/common/1024/all 2.00× |"]),
            ("### Real texts (2 cases)", [
                "| 1 | prod | production | 1.00× | 2 | 2 | 0 | 0 | english/common/1024 1.00× |",
                "| 2 | fast | routine | 1.41× | 2 | 1 | 0 | 0 | english/common/1024 2.00× |",
                "| 3 | slow | library | 4.00× | 2 | 0 | 0 | 0 | english/common/1024 8.00× |"]),
            # a contender whose only case failed is listed, unranked
            ("### Your file (1 case)", [
                "| 1 | fast | routine | 1.00× | 1 | 1 | 0 | 0 | file/n5/512 1.00× |",
                "| 2 | slow | library | 2.00× | 1 | 0 | 0 | 0 | file/n5/512 2.00× |",
                "|  | prod | production | - | 0 | 0 | 0 | 1 | - |"]),
        ]
        for heading, rows in cases:
            with self.subTest(heading):
                self.assertEqual(section(self.md, heading), head + rows)

    def test_sections_in_order(self):
        # the ranking first; the texts synthetic, then real, the user's file last
        headings = [line for line in self.md.splitlines() if line.startswith("## ")]
        self.assertEqual(headings, [
            "## Ranking",
            "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)",
            "## Leaderboards", "## found", "## english", "## file"])

    def test_half_a_percent_decides_the_winner(self):
        standings, _ = rank(fixture("ranking.json"), SCOPES[1][1])
        won = {s.contender: s.won for s in standings}
        self.assertEqual((won["fast"], won["slow"]), (2, 0))

    def test_fastest_and_floor_columns(self):
        rows = section(self.md, "### found, n5: c/B ×best ×floor")
        self.assertIn("| **fastest exact** | **fast** 0.391 |", rows)
        self.assertIn("| **fastest folding** | **fold (uc)** 0.469 |", rows)
        self.assertIn("| fast | 0.391 1.00× 2.50× |", rows)
        self.assertIn("| slow | 0.393 1.00× 2.51× |", rows)
        self.assertIn("| prod | 1.56 4.00× 10× |", rows)
        # the every-occurrence table takes the floor of the same text and size
        rows = section(self.md, "### found, every occurrence, n5: c/B ×best ×floor")
        self.assertIn("| fast | 1.17 2.00× 7.50× |", rows)

    def test_leaderboards(self):
        self.assertEqual(section(self.md, "### found, 256 B: c/B (×floor), by the needle n5"), [
            "| rank | contender | n5 |", "|---:|---|---:|",
            "| | **floor_strlen** | 0.156 |",
            "| 1 | fast | 0.391 (2.50×) |",
            "| 2 | slow | 0.393 (2.51×) |",
            "| 3 | fold (uc) | 0.469 (3.00×) |",
            "| 4 | prod | 1.56 (10×) |"])
        self.assertEqual(section(self.md, "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)")[-3:], [
            "| | **floor_strlen** | 30 | 17 | | 1× |",
            "| 1 | fast | 90 | 51 | 1.00× | 3.00× |",
            "| 2 | slow | 180 | 102 | 2.00× | 6.00× |"])

    def test_failed_case_is_listed_and_not_ranked_as_a_figure(self):
        self.assertIn("- prod/file/n5/512: wrong result: at 17, the reference says at 300", self.md.splitlines())
        self.assertIn("1 failed.", self.md.splitlines()[2])

    def test_same_scope_is_named_not_repeated(self):
        # without /all cases nor other texts, three scopes hold the same cases
        results = fixture("noisy.json")
        md = summary(results, "noisy.json")
        self.assertIn("### First occurrence: the same cases as All cases", md.splitlines())
        self.assertIn("### Synthetic families: the same cases as All cases", md.splitlines())


class ReferenceSizeTest(unittest.TestCase):
    def test_largest_size_without_64_kib(self):
        # found at 256 B and 4 KiB: the leaderboard and the needle chart are
        # read at the larger
        from reporter.charts import charts
        from reporter.results import Results

        def median(name, per_byte):
            return {"run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                    "cycles/B": per_byte, "cycles/call": per_byte * int(name.split("/")[3])}
        results = Results({"benchmarks": [
            median("a/found/n5/256", 2.0), median("a/found/n5/4096", 0.5),
            median("a/found/n16/256", 1.0), median("a/found/n16/4096", 0.25)]})
        md = summary(results, "sizes.json")
        self.assertEqual(section(md, "### found, 4 KiB: c/B (×floor), by the needle n5")[2:],
                         ["| 1 | a | 0.500 (-) | 0.250 (-) |"])
        needles = dict(charts(results, "/tmp/s"))["/tmp/s-needles.png"]
        self.assertIn("found family, 4 KiB text", needles)
        self.assertIn("5 0.5\n16 0.25\n", needles)

    def test_size_names(self):
        from reporter.tables import sizename
        cases = [(256, "256 B"), (1023, "1023 B"), (1024, "1 KiB"), (1536, "1.5 KiB"), (65536, "64 KiB"),
                 (1048576, "1 MiB"), (67108864, "64 MiB")]
        for size, want in cases:
            with self.subTest(size=size):
                self.assertEqual(sizename(size), want)


class NoisyTest(unittest.TestCase):
    def test_threshold(self):
        # cv 4.99% and 5.00% are not noisy, 5.01% is; a cv aggregate without
        # cycles/call is judged by its time (7%); one repetition has no cv;
        # a figure of zero is a failure, not the fastest case.
        results = fixture("noisy.json")
        cases = results.cases
        self.assertEqual([n for n, c in cases.items() if c.noisy], ["c/found/n5/256", "d/found/n5/256"])
        self.assertEqual(cases["e/found/n5/256"].cv, -1)
        self.assertEqual(cases["c/found/n5/256"].label, "at 250")
        self.assertEqual(cases["a/found/n5/256"].per_call, 100)
        self.assertIsNotNone(cases["f/found/n5/256"].error)
        head = summary(results, "noisy.json").splitlines()[2]
        self.assertEqual(head, "From `noisy.json`: 5 cases with a figure, 2 marked noisy "
                               "(coefficient of variation of `per_floor`, or of cycles/call without it, "
                               "over 5%), 1 failed.")


class FallbackTest(unittest.TestCase):
    def test_kind_and_text_without_context(self):
        from reporter.results import Results
        results = Results({"context": {"kind odd": "something", "text dna": "real sequence"},
                           "benchmarks": []})
        cases = [(results.kind, "floor_strlen", "floor"), (results.kind, "strstr", "routine"),
                 (results.kind, "odd", "routine"),
                 (results.text_group, "found", "synthetic"), (results.text_group, "plan", "synthetic"),
                 (results.text_group, "file", "file"), (results.text_group, "english", "real"),
                 (results.text_group, "dna", "real")]
        for lookup, name, want in cases:
            with self.subTest(name=name):
                self.assertEqual(lookup(name), want)


class PairedTest(unittest.TestCase):
    def test_floor_ratio_is_the_measured_per_floor(self):
        # The floor's own case ran in a slow moment (400 cycles); each case's
        # ×floor is its per_floor, timed in pairs with the floor, not its
        # cycles over the floor case's (fast: 2.00×, lone: 5.00×).
        md = summary(fixture("paired_second.json"), "paired_second.json")
        self.assertEqual(section(md, "### absent, 4 KiB: c/B (×floor), by the needle n5")[2:], [
            "| | **floor_strlen** | 0.098 |",
            "| 1 | fast | 0.195 (2.20×) |",
            "| 2 | lone | 0.488 (5.10×) |",
            "| 3 | slow | 0.977 (10×) |"])
        self.assertIn("| lone | 0.488 2.50× 5.10× |", section(md, "### absent, n5: c/B ×best ×floor"))


if __name__ == "__main__":
    unittest.main()
