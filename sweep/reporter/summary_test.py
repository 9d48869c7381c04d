"""The summary and its ranking on hand-written fixtures (sweep/reporter/testdata):
figures just either side of the noisy threshold, of the fastest, of the
floor; skipped and failed cases; every-occurrence cases and real texts."""
import os
import unittest

from reporter.ranking import SCOPES, rank
from reporter.results import load
from reporter.summary import summary

DATA = os.path.join(os.path.dirname(__file__), "testdata")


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
        # fast: ratios 1, 2, 2, 1, 1 over the five exact cases (geometric mean
        # 4^(1/5)); slow loses the 256-byte case by half a percent; prod is
        # fastest on english but skipped one case and failed one, so it is
        # scored over its three cases beside fast's score over the same
        # three (1, 2, 1); fold takes a case-folding needle and is ranked
        # apart; the floor is faster than all of them and is not what they
        # are divided by.
        full = ["| rank | contender | kind | ×fastest | won | worst |", "|---:|---|---|---:|---:|---|"]
        partial = ["Ran only some of these cases:",
                   "| contender | kind | ×fastest | cases | fast on them | skipped | failed | not run | worst |",
                   "|---|---|---:|---:|---:|---:|---:|---:|---|"]
        cases = [
            ("### All cases, exact (5 cases)", full + [
                "| 1 | fast | routine | 1.32× | 3 | found/n5/256/all 2.00× |",
                "| 2 | slow | library | 2.00× | 1 | english/common/1024 8.00× |"] + partial + [
                "| prod | prebuilt | 1.59× | 3 | 1.26× | 1 | 1 | 0 | found/n5/256 4.00× |"]),
            ("### Synthetic families, first occurrence, case-folding (1 case)", [
                "| rank | contender | kind | match | ×fastest | won | worst |", "|---:|---|---|---|---:|---:|---|",
                "| 1 | fold | routine | rule not recorded | 1.00× | 1 | found/n5uc/256 1.00× |"]),
            # a contender whose only case failed is listed, unscored
            ("### Your file, first occurrence, exact (1 case)", full + [
                "| 1 | fast | routine | 1.00× | 1 | file/n5/512 1.00× |",
                "| 2 | slow | library | 2.00× | 0 | file/n5/512 2.00× |"] + partial + [
                "| prod | prebuilt | - | 0 | - | 0 | 1 | 0 | - |"]),
        ]
        for heading, rows in cases:
            with self.subTest(heading):
                self.assertEqual(section(self.md, heading), rows)

    def test_folding_never_in_an_exact_table(self):
        # fold is the fastest of all at 1.00×; it must not lead an exact ranking
        for line in self.md.splitlines():
            if line.startswith("### ") and ", exact (" in line:
                with self.subTest(line):
                    self.assertNotIn("| fold |", "\n".join(section(self.md, line)))

    def test_sections_in_order(self):
        # the verdict first; the texts synthetic, then real, the user's file last
        headings = [line for line in self.md.splitlines() if line.startswith("## ")]
        self.assertEqual(headings, [
            "## Verdict", "## Skipped cases", "## Ranking",
            "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)",
            "## Leaderboards", "## found", "## english", "## file"])

    def test_half_a_percent_decides_the_winner(self):
        ranking = rank(fixture("ranking.json"), SCOPES[1][1], False)
        won = {s.contender: s.won for s in ranking.standings}
        self.assertEqual((won["fast"], won["slow"]), (2, 0))

    def test_fastest_and_floor_columns(self):
        rows = section(self.md, "### found, n5: c/B ×best ×floor")
        self.assertIn("| **fastest exact** | **fast** 0.391 |", rows)
        self.assertIn("| **fastest folding** | **fold (uc)** 0.469 |", rows)
        # ×floor per byte read: the match at 250 ends at 255 of 256 bytes
        self.assertIn("| fast | 0.391 1.00× 2.51× |", rows)
        self.assertIn("| slow | 0.393 1.00× 2.52× |", rows)
        self.assertIn("| prod | 1.56 4.00× 10× |", rows)
        # the every-occurrence table takes the floor of the same text and size
        rows = section(self.md, "### found, every occurrence, n5: c/B ×best ×floor")
        self.assertIn("| fast | 1.17 2.00× 7.50× |", rows)

    def test_leaderboards(self):
        self.assertEqual(section(self.md, "### found, 256 B, exact: c/B (×floor)"), [
            "| rank | contender | ×best | n5 (3) |", "|---:|---|---:|---:|",
            "| | **floor_strlen** | | 0.156 |",
            "| 1 | fast | 1.00× | 0.391 (2.51×) |",
            "| 2 | slow | 1.00× | 0.393 (2.52×) |",
            "| 3 | prod | 4.00× | 1.56 (10×) |"])
        self.assertEqual(section(self.md, "### found, 256 B, case-folding: c/B (×floor)")[3:],
                         ["| 1 | fold (uc) | 1.00× | 0.469 (3.01×) |"])
        self.assertEqual(section(self.md, "## Leaderboard on the benchmark's call (2661-byte text, needle 42 bytes before the end)")[-3:], [
            "| | **floor_strlen** | 30 | 17 | | 1× |",
            "| 1 | fast | 90 | 51 | 1.00× | 3.00× |",
            "| 2 | slow | 180 | 102 | 2.00× | 6.00× |"])

    def test_failed_case_is_listed_and_not_ranked_as_a_figure(self):
        self.assertIn("- prod/file/n5/512: wrong result: at 17, the reference says at 300", self.md.splitlines())
        self.assertIn("1 failed.", self.md.splitlines()[2])

    def test_same_scope_is_named_not_repeated(self):
        # without /all cases nor other texts, the scopes over all texts hold
        # the synthetic families' cases
        results = fixture("noisy.json")
        md = summary(results, "noisy.json")
        self.assertIn("### All cases, exact: the same cases as Synthetic families, first occurrence, exact",
                      md.splitlines())
        self.assertIn("### First occurrence, exact: the same cases as Synthetic families, first occurrence, exact",
                      md.splitlines())
        self.assertIn("### Synthetic families, first occurrence, exact (1 case)", md.splitlines())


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
        # no floor in the run: no ×floor in the heading, and the reason
        self.assertEqual(section(md, "### found, 4 KiB, exact: c/B")[0::3],
                         ["No floor here, so no ×floor: the run has no floor case on this text at this size.",
                          "| 1 | a | 1.00× | 0.500 | 0.250 |"])
        needles = dict(charts(results, "/tmp/s"))["/tmp/s-needles.png"]
        self.assertIn("found family, 4 KiB text", needles)
        self.assertIn("5 0.5\n16 0.25\n", needles)

    def test_counts_printed_whole(self):
        # a count past a million in a needle's cell, as the JSON holds it (a float)
        from reporter.results import Results
        results = Results({"context": {"needle file/common": "the"}, "benchmarks": [
            {"run_name": "a/file/common/300000000/all", "run_type": "aggregate", "aggregate_name": "median",
             "cycles/B": 0.1, "cycles/call": 3e7, "count": 3604220.0}]})
        md = summary(results, "count.json")
        self.assertIn("common `the` (3604220)", md)
        self.assertNotIn("e+06", md)

    def test_small_figures_keep_three_digits(self):
        # a match in the first bytes of a large text: never 0.000
        from reporter.summary import num
        cases = [(0.000123456, "0.000123"), (0.0456, "0.0456"), (0.391, "0.391"), (1.234, "1.23"), (45.67, "45.7"),
                 (789.4, "789")]
        for x, want in cases:
            with self.subTest(x=x):
                self.assertEqual(num(x), want)

    def test_size_names(self):
        from reporter.tables import sizename
        cases = [(256, "256 B"), (1023, "1023 B"), (1024, "1 KiB"), (1536, "1.5 KiB"), (19968, "19.5 KiB"),
                 (65536, "64 KiB"), (1048575, "1024 KiB"), (1048576, "1 MiB"), (11274289, "10.75 MiB"),
                 (67108864, "64 MiB"), (209715201, "200 MiB")]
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
        self.assertEqual(cases["e/found/n5/256"].spread, -1)
        self.assertEqual(cases["c/found/n5/256"].label, "at 250")
        self.assertEqual(cases["a/found/n5/256"].per_call, 100)
        self.assertIsNotNone(cases["f/found/n5/256"].error)
        head = summary(results, "noisy.json").splitlines()[2]
        self.assertEqual(head, "From `noisy.json`: 5 cases with a figure, 2 marked noisy "
                               "(repetitions over 5% apart), 1 with one repetition and no noise estimate, "
                               "1 failed.")

    def test_what_the_head_says_of_noise(self):
        # The repetitions as the runs give them, a quick run's context, and a
        # run of one repetition per case, which cannot measure noise at all.
        from reporter.results import Results

        def run(name, repetitions, cv=None):
            runs = [{"name": name, "run_name": name, "run_type": "iteration", "repetitions": repetitions,
                     "cycles/B": 1.0, "cycles/call": 256.0}]
            if cv is not None:
                runs += [{"name": name + "_median", "run_name": name, "run_type": "aggregate",
                          "aggregate_name": "median", "repetitions": repetitions, "cycles/B": 1.0,
                          "cycles/call": 256.0},
                         {"name": name + "_cv", "run_name": name, "run_type": "aggregate", "aggregate_name": "cv",
                          "repetitions": repetitions, "cycles/call": cv}]
            return runs

        quick = {"quick": "--sweep_quick: benchmark_repetitions=3 benchmark_min_time=0.001"}
        cases = [
            ({}, run("a/found/n5/256", 3, 0.01) + run("b/found/n5/256", 3, 0.2),
             "2 cases with a figure, 1 marked noisy (repetitions over 5% apart, estimated from 3 repetitions "
             "per case), 0 failed."),
            (quick, run("a/found/n5/256", 3, 0.01),
             "1 cases with a figure, 0 marked noisy (repetitions over 5% apart, estimated from 3 repetitions "
             "per case) in a quick run (--sweep_quick: short repetitions, so more of them noisy), 0 failed."),
            ({}, run("a/found/n5/256", 1) + run("b/found/n5/256", 1),
             "2 cases with a figure, noise not measured (one repetition per case has no second to confirm "
             "it), 0 failed."),
        ]
        for context, runs, want in cases:
            with self.subTest(want=want):
                head = summary(Results({"context": context, "benchmarks": runs}), "x.json").splitlines()[2]
                self.assertEqual(head, "From `x.json`: " + want)


class FallbackTest(unittest.TestCase):
    def test_kind_and_text_without_context(self):
        from reporter.results import Results
        # "production": another name of the prebuilt kind (rules.KIND_ALIASES)
        results = Results({"context": {"kind odd": "something", "kind hyperscan": "production",
                                       "text dna": "real sequence"}, "benchmarks": []})
        cases = [(results.kind, "floor_strlen", "floor"), (results.kind, "strstr", "routine"),
                 (results.kind, "odd", "routine"), (results.kind, "hyperscan", "prebuilt"),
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
        board = section(md, "### absent, 4 KiB, exact: c/B (×floor)")
        for row in ("| 1 | fast | 1.00× | 0.195 (2.20×) |", "| 2 | lone | 2.50× | 0.488 (5.10×) |",
                    "| 3 | slow | 5.00× | 0.977 (10×) |"):
            self.assertIn(row, board)
        self.assertIn("| lone | 0.488 2.50× 5.10× |", section(md, "### absent, n5: c/B ×best ×floor"))


if __name__ == "__main__":
    unittest.main()
