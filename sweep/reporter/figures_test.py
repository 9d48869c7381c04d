"""The two figures of a case: which one the reader hands on, what the
summary says of it, and the rankings whose winner or order the other figure
changes."""
import contextlib
import io
import json
import os
import tempfile
import unittest

from reporter import cli
from reporter.results import Results
from reporter.summary import summary


def case(name, repeated, one_off=None, size=65536):
    """A case's rows as searchsweep writes them: three repetitions and their
    min aggregate, with the one-off counters where `one_off` is given."""
    rows = []
    for i, scale in enumerate((1.0, 1.01, 1.02)):
        row = {"name": name, "run_name": name, "run_type": "iteration", "repetitions": 3, "repetition_index": i,
               "cycles/call": repeated * scale, "cycles/B": repeated * scale / size, "ticks/call": repeated * scale,
               "floor/call": 1000.0, "per_floor": repeated * scale / 1000.0, "label": "none"}
        if one_off is not None:
            row.update({"one-off cycles/call": one_off * scale, "one-off cycles/B": one_off * scale / size,
                        "one-off ticks/call": one_off * scale, "one-off per_floor": one_off * scale / 1000.0})
        rows.append(row)
    low = dict(rows[0], name=name + "_min", run_type="aggregate", aggregate_name="min")
    return rows + [low]


def document(figures):
    """{contender: [(repeated, one-off) per needle]} on the found family."""
    rows = []
    for contender, pairs in figures.items():
        for i, (repeated, one_off) in enumerate(pairs):
            rows += case(f"{contender}/found/n{16 + i}/65536", repeated, one_off)
    return {"context": {"kind a": "routine", "kind b": "routine", "kind c": "library"}, "benchmarks": rows}


# b wins on the repeated figure, a on the one-off: b's figure hangs on
# having just made the same search.
SWAPPED = {"a": [(2000.0, 2100.0), (2000.0, 2100.0)], "b": [(1500.0, 4500.0), (1500.0, 4500.0)],
           "c": [(3000.0, 3000.0), (3000.0, 3000.0)]}


class FigureTest(unittest.TestCase):
    def test_the_reader_hands_on_the_figure_asked_for(self):
        cases = [
            (document(SWAPPED), None, "one-off", 2100.0, "one-off by default"),
            (document(SWAPPED), "repeated", "repeated", 2000.0, "repeated when asked"),
            (document({"a": [(2000.0, None)]}), "one-off", "repeated", 2000.0,
             "a file without one-off counters: the repeated figure"),
        ]
        for doc, figure, read, per_call, what in cases:
            with self.subTest(what):
                results = Results(doc) if figure is None else Results(doc, figure=figure)
                self.assertEqual(results.figure, read)
                got = results.cases["a/found/n16/65536"]
                self.assertEqual(got.per_call, per_call)
                self.assertAlmostEqual(got.per_floor, per_call / 1000.0)

    def test_the_summary_names_its_figure_and_the_rankings_the_other_changes(self):
        doc = document(SWAPPED)
        one_off, repeated = Results(doc), Results(doc, figure="repeated")
        text = summary(one_off, "x.json", repeated)
        self.assertIn("Every figure is the one-off figure", text)
        self.assertIn("`--figure=repeated` gives the repeated figure", text)
        self.assertIn("## One-off against repeated", text)
        # Over all cases: a ahead of c by 3000/2100 one-off, b ahead of a by
        # 2000/1500 repeated.
        self.assertIn("- All cases, exact: the winner changes: one-off a, ahead of c by 1.43×; "
                      "repeated b, ahead of a by 1.33×.", text)
        self.assertIn("Every figure is the repeated figure", summary(repeated, "x.json", one_off))

    def test_an_order_change_below_the_winner_and_none_at_all(self):
        # a wins both ways; b and c trade second place.
        order = {"a": [(1000.0, 1000.0)], "b": [(1500.0, 4500.0)], "c": [(3000.0, 3000.0)]}
        doc = document(order)
        text = summary(Results(doc), "x.json", Results(doc, figure="repeated"))
        self.assertIn("- All cases, exact: the order changes from place 2: one-off a, ahead of c by 3.00×; "
                      "repeated a, ahead of b by 1.50× (one-off c, b; repeated b, c).", text)
        same = document({"a": [(1000.0, 1100.0)], "c": [(3000.0, 3000.0)]})
        text = summary(Results(same), "x.json", Results(same, figure="repeated"))
        self.assertIn("No ranking's winner or order changes when the cases are read by the repeated figure", text)
        self.assertNotIn("the winner changes", text)

    def test_a_file_without_the_one_off_figure_says_so(self):
        doc = document({"a": [(2000.0, None)], "c": [(3000.0, None)]})
        text = summary(Results(doc), "x.json")
        self.assertIn("this file holds no one-off figure", text)
        self.assertNotIn("## One-off against repeated", text)

    def test_the_command_line_flag(self):
        with tempfile.TemporaryDirectory() as where:
            path = os.path.join(where, "run.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(document(SWAPPED), f)
            for flags, says in (([], "Every figure is the one-off figure"),
                                (["--figure=repeated"], "Every figure is the repeated figure")):
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    self.assertEqual(cli.main(["summary", path] + flags), 0)
                self.assertIn(says, out.getvalue())
                # The file read by the other figure too, for the rankings it changes.
                self.assertIn("the winner changes", out.getvalue())
            # Two runs compared by the figure both hold: the repeated one when
            # one of them has no other, and the reader says so.
            older = os.path.join(where, "older.json")
            with open(older, "w", encoding="utf-8") as f:
                json.dump(document({contender: [(r, None) for r, _ in pairs] for contender, pairs in SWAPPED.items()}),
                          f)
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                cli.main(["compare", older, path])
            self.assertIn(f"{older} holds no one-off figure: both runs compared by the repeated figure", err.getvalue())
            self.assertIn("agree", out.getvalue())
            with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit) as refused:
                cli.main(["summary", path, "--figure=fastest"])
            self.assertEqual(refused.exception.code, 2)


if __name__ == "__main__":
    unittest.main()
