"""The smoke test's judgement of a run: each row a small run that must pass
or fail with the given lines."""
import contextlib
import io
import os
import tempfile
import unittest

from reporter.check import check
from reporter.cli import main


def run(name, error=None, figure=True):
    r = {"name": name, "run_name": name, "run_type": "iteration"}
    if error:
        r.update({"error_occurred": True, "error_message": error})
    elif figure:
        r.update({"cycles/B": 0.5, "cycles/call": 128, "ticks/B": 0.25, "ticks/call": 64})
    return r


def document(runs, skipped=()):
    return {"context": {f"skipped {n}": "refused" for n in skipped}, "benchmarks": runs}


GOOD = [run("x/found/n5/256"), run("x/found/n5/256"), run("plan/x"),
        {"name": "x/found/n5/256_median", "run_name": "x/found/n5/256", "run_type": "aggregate",
         "aggregate_name": "median", "cycles/B": 0.5}]
LISTED = ["x/found/n5/256", "plan/x"]


class CheckTest(unittest.TestCase):
    def test_table(self):
        cases = [
            # (what, document, listed, status, contenders, ok, lines before the closing one)
            ("all validated", document(GOOD, ["x/found/n1/256"]), LISTED, 0, ["x"], True, []),
            ("a wrong result", document(GOOD + [run("y/found/n5/256", "wrong result: at 3")]),
             LISTED + ["y/found/n5/256"], 0, [], False, ["FAIL: y/found/n5/256: wrong result: at 3"]),
            # nor does it count as the contender's validated case
            ("wrong in one repetition only", document(GOOD + [run("x/found/n5/256", "wrong result")]),
             LISTED, 0, ["x"], False, ["FAIL: x/found/n5/256: wrong result",
                                       "FAIL: x: no validated case of its own or on the plan text"]),
            ("cycles/B not cycles/call over the size",
             document(GOOD + [dict(run("x/found/n5/1024"), **{"cycles/B": 0.0625})]), LISTED + ["x/found/n5/1024"],
             0, [], False, ["FAIL: x/found/n5/1024: cycles/B 0.0625 is not cycles/call 128 over 1024 bytes"]),
            ("ticks/B not ticks/call over the size",
             document(GOOD + [dict(run("x/found/n5/256/all"), **{"ticks/B": 0.5})]), LISTED + ["x/found/n5/256/all"],
             0, [], False, ["FAIL: x/found/n5/256/all: ticks/B 0.5 is not ticks/call 64 over 256 bytes"]),
            ("listed, not run", document(GOOD), LISTED + ["x/found/n2/256"], 0, [], False,
             ["FAIL: x/found/n2/256: did not run"]),
            ("ran without counters", document(GOOD + [run("x/found/n2/256", figure=False)]),
             LISTED + ["x/found/n2/256"], 0, [], False, ["FAIL: x/found/n2/256: did not run"]),
            ("skipped and run", document(GOOD, ["plan/x"]), LISTED, 0, [], False,
             ["FAIL: plan/x: both skipped and run"]),
            ("a contender missing", document(GOOD), LISTED, 0, ["x", "z"], False,
             ["FAIL: z: no validated case of its own or on the plan text"]),
            ("a contender only on the plan", document([run("plan/z")]), ["plan/z"], 0, ["z"], False,
             ["FAIL: z: no validated case of its own or on the plan text"]),
            ("nothing listed", document(GOOD), [], 0, [], False, ["FAIL: no case listed"]),
            ("a failed exit", document(GOOD), LISTED, 134, [], False, ["FAIL: searchsweep exited with 134"]),
        ]
        for what, doc, listed, status, contenders, ok, lines in cases:
            with self.subTest(what):
                got, passed = check(doc, listed, status, (), contenders)
                self.assertEqual((got[:-1], passed), (lines, ok))

    def test_rules_and_genres_in_the_context(self):
        cases = [
            ("a rule per contender, a genre per real text",
             {"kind x": "routine", "match x": "bit 5", "text english": "real fortunes", "genre english": "prose",
              "text found": "synthetic, made by the program"}, []),
            ("no rule", {"kind x": "routine"}, ["FAIL: x: no byte rule (match x) in the context"]),
            ("an unknown rule", {"kind x": "routine", "match x": "sideways"},
             ["FAIL: x: no byte rule (match x) in the context"]),
            ("no genre", {"text english": "real fortunes"}, ["FAIL: english: no genre (genre english) in the context"]),
        ]
        for what, context, lines in cases:
            with self.subTest(what):
                doc = document(GOOD)
                doc["context"].update(context)
                got, passed = check(doc, LISTED)
                self.assertEqual((got[:-1], passed), (lines, not lines))

    def test_must_be_skipped(self):
        got, passed = check(document(GOOD, ["b/found/n1/256"]), LISTED, 0, ["b/found/n1/256", "c/found/n1/256"])
        self.assertEqual((got[:-1], passed), (["FAIL: c/found/n1/256 not listed as skipped"], False))
        self.assertEqual(got[-1], "2 cases listed, 2 validated, 0 wrong, 1 skipped by contract")

    def test_not_the_output(self):
        got, passed = check({"context": {}}, LISTED)
        self.assertFalse(passed)

    def test_a_key_written_twice_fails(self):
        # Google Benchmark writes its own "caches"; a context key of the same
        # name would leave two in one object, and a reader would keep one.
        with tempfile.TemporaryDirectory() as tmp:
            listed, out = os.path.join(tmp, "list"), os.path.join(tmp, "run.json")
            with open(listed, "w") as f:
                f.write("\n".join(LISTED))
            for caches, status in (('"cache sizes": "L2"', 0), ('"caches": "L2"', 1)):
                with open(out, "w") as f:
                    f.write('{"context": {"caches": [], %s}, "benchmarks": []}' % caches)
                with contextlib.redirect_stdout(io.StringIO()) as printed:
                    got = main(["check", out, "--list", listed, "--status", "0"])
                with self.subTest(caches):
                    if status:
                        self.assertEqual(got, 1)
                        self.assertIn("appears twice", printed.getvalue())
                    else:
                        self.assertNotIn("appears twice", printed.getvalue())


if __name__ == "__main__":
    unittest.main()
