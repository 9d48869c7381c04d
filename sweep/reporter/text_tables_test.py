"""The summary's per-needle tables away from the reference size: each
column's ×floor against the floor of its own size, the rows in their order
(exact before case-folding, those with a figure at the reference size first,
each group by its figure), and the text chart's headline for each kind of
search."""
import re
import unittest

from reporter.charts import needle_chart, size_chart, text_chart
from reporter.ranking import SCOPES, rank
from reporter.results import Results
from reporter.summary import num, summary, times


def median(name, per_byte, count=None):
    run = {"run_name": name, "run_type": "aggregate", "aggregate_name": "median",
           "cycles/B": per_byte, "cycles/call": per_byte * int(name.split("/")[3])}
    if count is not None:
        run["count"] = count
    return run


def section(text, heading):
    lines = text.splitlines()
    start = lines.index(heading)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("#")), len(lines))
    return [line for line in lines[start + 1:end] if line]


# found at 256 B, 4 KiB and 64 KiB (the reference size), a floor of its own
# at each; the rows come in an order that is none of the tables' orders.
SIZES = Results({
    "context": {"kind floor_strlen": "floor"},
    "benchmarks": [
        median("f/found/n5uc/65536", 0.1),
        median("c/found/n5/256", 0.3), median("c/found/n5/4096", 1.0),
        median("d/found/n5/4096", 0.4),
        median("a/found/n5/256", 0.75), median("a/found/n5/65536", 0.5),
        median("b/found/n5/256", 1.0), median("b/found/n5/4096", 0.5), median("b/found/n5/65536", 0.25),
        median("floor_strlen/found/any/256", 0.5), median("floor_strlen/found/any/4096", 0.25),
        median("floor_strlen/found/any/65536", 0.125),
        median("b/found/n5/256/all", 1.5), median("b/found/n5/4096/all", 0.75),
        # the every-occurrence floor at 256 B only: at 4 KiB the first's stands in
        median("floor_strlen/found/any/256/all", 0.75),
        # a row with the other needle only, faster than every other
        median("e/found/n16/65536", 0.05),
    ]})


class PerNeedleTableTest(unittest.TestCase):
    def setUp(self):
        self.md = summary(SIZES, "sizes.json")

    def test_floor_and_best_of_each_size_and_the_rows_order(self):
        self.assertEqual(section(self.md, "### found, n5: c/B ×best ×floor"), [
            "| contender | 256 B | 4 KiB | 64 KiB |", "|---|---|---|---|",
            "| **needle** | - | - | - |",
            "| **fastest exact** | **c** 0.300 | **d** 0.400 | **b** 0.250 |",
            "| **fastest folding** | - | - | **f (uc)** 0.100 |",
            "| floor_strlen | 0.500 | 0.250 | 0.125 |",
            # at the reference size, by its figure there
            "| b | 1.00 3.33× 2.00× | 0.500 1.25× 2.00× | 0.250 1.00× 2.00× |",
            "| a | 0.750 2.50× 1.50× | | 0.500 2.00× 4.00× |",
            # then those without it, by the figure at their smallest size
            # below the floor: marked to check
            "| c | 0.300 1.00× 0.60×⚠ | 1.00 2.50× 4.00× | |",
            "| d | | 0.400 1.00× 1.60× | |",
            # case-folding rows after every exact one, however fast
            "| f (uc) [rule not recorded] | | | 0.100 1.00× 0.80×⚠ |"])

    def test_every_occurrence_takes_the_floor_of_each_size(self):
        rows = section(self.md, "### found, every occurrence, n5: c/B ×best ×floor")
        self.assertEqual(rows[-2:], ["| floor_strlen | 0.750 | 0.250 |", "| b | 1.50 1.00× 2.00× | 0.750 1.00× 3.00× |"])

    def test_leaderboard_at_the_reference_size_only(self):
        # the floor and every ×floor of the 64 KiB text; rows by their mean
        # ×best over the needles they have
        self.assertEqual(section(self.md, "### found, 64 KiB, exact: c/B (×floor)")[2:], [
            "| | **floor_strlen** | | 0.125 | 0.125 |",
            "| 1 | b | 1.00× (1 of 2) | 0.250 (2.00×) | - |",
            "| 2 | e | 1.00× (1 of 2) | - | 0.0500 (0.40×⚠) |",
            "| 3 | a | 2.00× (1 of 2) | 0.500 (4.00×) | - |"])


class NeedleOrderTest(unittest.TestCase):
    def test_numbers_read_as_numbers_and_counts_first(self):
        results = Results({"benchmarks": [
            median("x/english/rare/1024/all", 1.0, 1), median("x/english/common/1024/all", 1.0, 7),
            median("x/english/none/1024/all", 1.0, 0)]})
        self.assertEqual(results.needle_order("found", ["n42", "n5", "n16", "n1", "n2"]),
                         ["n1", "n2", "n5", "n16", "n42"])
        self.assertEqual(results.needle_order("english", ["none", "p16", "rare", "common"]),
                         ["common", "rare", "none", "p16"])


class SizeChartTest(unittest.TestCase):
    def test_first_occurrence_cases_only(self):
        # the size chart of a family draws its first-occurrence cases; the
        # every-occurrence ones of the same sizes are another search
        script = size_chart(SIZES, "found", "n5", "out.png")
        self.assertIn("found family, 5-byte needle: cycles per byte against text size", script)
        points = [line for line in script.splitlines() if line.startswith(("256 ", "4096 ", "65536 "))]
        self.assertIn("256 1.0", points)
        self.assertIn("4096 0.5", points)
        self.assertNotIn("256 1.5", points)
        self.assertNotIn("4096 0.75", points)
        # whole decades around every figure, the floor's among them; the
        # sizes with room either side
        self.assertIn("set yrange [0.1:10]", script)
        self.assertIn("set xrange [182.857:91750.4]", script)
        # the key from the top line down at each line's right-hand end; a
        # routine's line solid (no kinds in the context: all routines)
        plot = script[script.index("\nplot "):script.index("unset ylabel")]
        self.assertEqual(re.findall(r"title '([^']*)'", plot), ["floor_strlen", "c", "a", "d", "b"])
        self.assertRegex(plot, r"with linespoints lw 2.5 lc rgb '#[0-9a-f]+' dt 1 .* title 'c'")


    def test_needle_chart_first_occurrence_cases_at_its_size(self):
        results = Results({"benchmarks": [
            median("x/found/n5/4096", 0.5), median("x/found/n16/4096", 0.25),
            median("x/found/n5/4096/all", 4.0), median("x/found/n16/4096/all", 2.0),
            median("x/found/n5/256", 8.0)]})
        script = needle_chart(results, "found", 4096, "out.png")
        self.assertIn("found family, 4 KiB text: cycles per byte against needle length", script)
        self.assertIn("$exact1 << EOD\n5 0.5\n16 0.25\nEOD", script)


class FiguresTest(unittest.TestCase):
    def test_digits_by_size_and_ratios(self):
        cases = [(num, 100, "100"), (num, 99.9, "99.9"), (num, 10, "10.0"), (num, 9.99, "9.99"), (num, 1, "1.00"),
                 (num, 0.999, "0.999"), (times, 9.994, "9.99×"), (times, 10, "10×"), (times, 1, "1.00×")]
        for f, x, want in cases:
            with self.subTest(f=f.__name__, x=x):
                self.assertEqual(f(x), want)


class RankingTiesTest(unittest.TestCase):
    def test_equal_scores_by_name_and_every_case_won_by_each_of_its_fastest(self):
        # "zed" and "amy" tie on every case (each wins both); "bob" is
        # twice as slow; the file lists zed first.
        results = Results({"benchmarks": [
            median("zed/found/n5/256", 1.0), median("amy/found/n5/256", 1.0), median("bob/found/n5/256", 2.0),
            median("zed/found/n5/4096", 0.5), median("bob/found/n5/4096", 1.0), median("amy/found/n5/4096", 0.5)]})
        ranking = rank(results, SCOPES[0][1], False)
        self.assertEqual(len(ranking.cases), 2)
        self.assertEqual([(s.contender, s.won, round(s.score, 6)) for s in ranking.standings],
                         [("amy", 2, 1.0), ("zed", 2, 1.0), ("bob", 0, 2.0)])


class NeedleNameTest(unittest.TestCase):
    def test_folding_suffix_only_after_a_name(self):
        from reporter.results import Name
        cases = [("x/found/n5uc/256", "n5", True), ("x/found/n5lc/256", "n5", True), ("x/found/n5/256", "n5", False),
                 ("x/found/uc/256", "uc", False), ("x/english/commonuc/1024/all", "common", True)]
        for name, base, folding in cases:
            with self.subTest(name):
                self.assertEqual((Name(name).base_needle, Name(name).folding), (base, folding))


class TextChartHeadlineTest(unittest.TestCase):
    def test_each_kind_of_search_names_itself(self):
        results = Results({
            "context": {"kind floor_strlen": "floor"},
            "benchmarks": [
                median("x/english/common/4096", 0.5), median("x/english/common/1024/all", 2.0, 9),
                median("floor_strlen/english/any/4096", 0.1), median("floor_strlen/english/any/1024", 0.2)]})
        cases = [(False, "english, 4 KiB, first occurrence: cycles per byte by needle", "0.1 with lines"),
                 (True, "english, 1 KiB, every occurrence: cycles per byte by needle", "0.2 with lines")]
        for every, headline, floor in cases:
            with self.subTest(every=every):
                script = text_chart(results, "english", every, "out.png")
                self.assertIn(f"set multiplot title '{headline} (lowest repetition; lower is faster)'", script)
                self.assertIn(floor, script)


if __name__ == "__main__":
    unittest.main()
