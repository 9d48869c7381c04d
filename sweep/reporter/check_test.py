"""The smoke test's judgement of a run: each row a small run that must pass
or fail with the given lines."""
import unittest

from reporter.check import check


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

    def test_must_be_skipped(self):
        got, passed = check(document(GOOD, ["b/found/n1/256"]), LISTED, 0, ["b/found/n1/256", "c/found/n1/256"])
        self.assertEqual((got[:-1], passed), (["FAIL: c/found/n1/256 not listed as skipped"], False))
        self.assertEqual(got[-1], "2 cases listed, 2 validated, 0 wrong, 1 skipped by contract")

    def test_not_the_output(self):
        got, passed = check({"context": {}}, LISTED)
        self.assertFalse(passed)


if __name__ == "__main__":
    unittest.main()
