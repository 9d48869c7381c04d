"""The verdict's winner, ties and routine to call, and what it says of
ASCII-only case-folding, on runs built in the test: two forms of a
dispatching routine (PairBlock_a, PairBlock_b) and a library call on an
English text, each case given as the two repetitions' cycles per call."""
import unittest

from reporter.results import Results
from reporter.summary import summary
from reporter.summary_test import section
from reporter.verdict import verdict_lines

SIZE = 65536
NEEDLES = ("n1", "n2", "n3", "n4")


def document(figures, context=None, needles=None):
    """figures: {contender: [(first, second repetition's cycles/call) per needle]},
    on the text english (or {(text, needle): ...} via needles)."""
    ctx = {"kind floor_strlen": "floor", "kind lib": "library", "kind PairBlock_a": "routine",
           "kind PairBlock_b": "routine", "dispatch PairBlock": "PairBlock_b",
           "text english": "real fortunes /usr/share/games/fortunes/cookie; 70000 bytes", "genre english": "prose"}
    ctx.update(context or {})
    ctx = {k: v for k, v in ctx.items() if v is not None}
    runs = []
    for contender, pairs in figures.items():
        for needle, pair in zip(needles or NEEDLES, pairs):
            for cycles in pair:
                runs.append({"name": f"{contender}/english/{needle}/{SIZE}", "run_type": "iteration",
                             "cycles/call": cycles, "cycles/B": cycles / SIZE, "label": "at 100"})
    return Results({"context": ctx, "benchmarks": runs})


def exact_first(results):
    """The verdict's exact first-occurrence row, split into its cells."""
    row = next(line for line in verdict_lines(results) if line.startswith("| exact, first occurrence"))
    return [cell.strip() for cell in row.strip("|").split("|")]


def same(x, n=4):
    return [(x, x)] * n


class WinnerAndTieTest(unittest.TestCase):
    def test_rows(self):
        lib = same(2000)
        cases = [
            # b fastest in 3 of 4 cases by 3%; a by half in the fourth, which
            # tips the geometric mean its way: b wins, tied with a
            ("most cases won, not the mean", {"PairBlock_a": [(1030, 1030)] * 3 + [(500, 500)],
                                              "PairBlock_b": [(1000, 1000)] * 3 + [(1000, 1000)], "lib": lib},
             {}, "tie: **PairBlock_b**, **PairBlock_a**", "3, 1 of 4", "faster over these cases",
             "`PairBlock` (calls PairBlock_b here)"),
            ("a clear winner", {"PairBlock_a": same(1300), "PairBlock_b": same(1000), "lib": lib},
             {}, "**PairBlock_b**", "4 of 4", "1.30× (PairBlock_a)", "`PairBlock` (calls PairBlock_b here)"),
            # the winner is not the form the routine calls: that form's margin is given
            ("the dispatched form slower", {"PairBlock_a": same(1000), "PairBlock_b": same(1300), "lib": lib},
             {}, "**PairBlock_a**", "4 of 4", "1.30× (PairBlock_b)", "`PairBlock` (calls PairBlock_b here: 1.30×)"),
            ("within two runs' tolerance", {"PairBlock_a": same(1040), "PairBlock_b": same(1000), "lib": lib},
             {}, "tie: **PairBlock_b**, **PairBlock_a**", "4, 0 of 4", "within the 5% the run cannot separate",
             "`PairBlock` (calls PairBlock_b here)"),
            # 8% apart: a tie where the repetitions spread 10%, not where they agree
            ("within the spread", {"PairBlock_a": [(1080, 1188)] * 4, "PairBlock_b": [(1000, 1100)] * 4,
                                   "lib": lib},
             {}, "tie: **PairBlock_b**, **PairBlock_a**", "4, 0 of 4", "within the 10% the run cannot separate",
             "`PairBlock` (calls PairBlock_b here)"),
            ("beyond a quiet spread", {"PairBlock_a": [(1080, 1081)] * 4, "PairBlock_b": [(1000, 1001)] * 4,
                                       "lib": lib},
             {}, "**PairBlock_b**", "4 of 4", "1.08× (PairBlock_a)", "`PairBlock` (calls PairBlock_b here)"),
            ("no dispatch recorded", {"PairBlock_a": same(1300), "PairBlock_b": same(1000), "lib": lib},
             {"dispatch PairBlock": None}, "**PairBlock_b**", "4 of 4", "1.30× (PairBlock_a)", "`PairBlock_b`"),
            ("a library wins", {"PairBlock_a": same(1300), "PairBlock_b": same(1200), "lib": same(1000)},
             {}, "**lib**", "4 of 4", "1.20× (PairBlock_b)", "`lib`"),
        ]
        for what, figures, context, fastest, won, runner, call in cases:
            with self.subTest(what):
                row = exact_first(document(figures, context))
                self.assertEqual(row[1], fastest)
                self.assertEqual(row[2], won)
                self.assertIn(runner, row[4])
                self.assertEqual(row[6], call)

    def test_tied_contenders_with_nothing_to_say_get_no_line(self):
        results = document({"PairBlock_a": same(1040), "PairBlock_b": same(1000), "lib": same(2000)})
        lines = verdict_lines(results)
        self.assertFalse([line for line in lines if line.startswith("- `PairBlock_")], lines)


class AsciiFoldingTest(unittest.TestCase):
    """A Greek needle's case-folding cases: without an ASCII letter folding
    changes nothing, so they are in no ranking; with one, the needle's other
    letters are counted as unfolded."""

    def setUp(self):
        context = {"kind ci": "routine", "match ci": "ascii", "kind ci2": "routine", "match ci2": "ascii",
                   "needle english/65536/greek": "Σύστημα", "needle english/65536/mixed": "Σύστημα ok",
                   "needle english/65536/han": "版本"}
        runs = document({"PairBlock_b": same(1000, 3)}, context, needles=("greek", "mixed", "han"))
        folded = document({"ci": same(1000, 3), "ci2": same(1500, 3)}, context,
                          needles=("greekuc", "mixeduc", "hanuc"))
        runs.cases.update(folded.cases)
        self.results = runs
        self.md = summary(runs, "test.json")

    def test_a_needle_without_ascii_letters_is_in_no_folding_ranking(self):
        row = next(line for line in verdict_lines(self.results) if line.startswith("| case-folding, first"))
        self.assertIn("[1](#", row)
        self.assertIn("- 2 case-folding cases here are in no ranking: their needle holds no ASCII letter", self.md)

    def test_the_chart_draws_no_folded_needle_that_is_the_exact_one(self):
        from reporter.charts import text_chart
        script = text_chart(self.results, "english", False, "out.png")
        self.assertIn("not drawn: 2 of the 3 needles, holding no ASCII letter", script)
        # only the mixed needle's folding figures are drawn (one point per contender)
        points = script.split("$folding1 << EOD\n")[1].split("\nEOD")[0].splitlines()
        self.assertEqual(len(points), 1)

    def test_the_tables_count_the_letters_left_unfolded(self):
        self.assertIn("Case-folding here is ASCII-only (A-Z with a-z) and this needle holds no ASCII letter, and of "
                      "its 7 letters with case ASCII folding leaves all unfolded: folded it is the exact needle, so "
                      "the case-folding rows answer the exact search's question and are in no ranking.",
                      section(self.md, "### english, greek: c/B ×best"))
        # a needle without letters with case (Chinese) says the same
        self.assertIn("Case-folding here is ASCII-only (A-Z with a-z) and this needle holds no ASCII letter: folded "
                      "it is the exact needle, so the case-folding rows answer the exact search's question and are in "
                      "no ranking.", section(self.md, "### english, han: c/B ×best"))
        self.assertIn("Case-folding is ASCII-only (A-Z with a-z): greek, han hold no ASCII letter, so folded they are "
                      "the exact needle and their columns ask the exact search's question.",
                      section(self.md, "### english, 64 KiB, case-folding: c/B"))
        self.assertIn("Case-folding here is ASCII-only (A-Z with a-z): it leaves 7 of the needle's 9 letters with "
                      "case unfolded, those outside ASCII, so they match only as written.",
                      section(self.md, "### english, mixed: c/B ×best"))


if __name__ == "__main__":
    unittest.main()
