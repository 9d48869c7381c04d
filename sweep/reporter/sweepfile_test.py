"""The reader: a file with the sweep's record (testdata/recorded.json, a run
of searchsweep on a small file of its own with two given needles, one
holding a quote; recorded_plan.json, the benchmark's own rows beside a few
cases of the default set) reads as its conversion from names, labels and context
reads the same file without the record, case by case and in the summary; a
record of another format is refused, naming it; the checks find a case
without its record; two runs' records of other inputs tell them apart."""
import copy
import os
import unittest

from reporter import check, summary, sweepfile
from reporter.results import Results

DATA = os.path.join(os.path.dirname(__file__), "testdata")
RECORDED = os.path.join(DATA, "recorded.json")
# The benchmark's own rows beside a few cases of the default set.
PLAN = os.path.join(DATA, "recorded_plan.json")


def _without_record(document):
    document = copy.deepcopy(document)
    del document[sweepfile.KEY]
    return document


class RecordTest(unittest.TestCase):
    def setUp(self):
        self.document = sweepfile.document(RECORDED)

    def test_the_record_and_the_conversion_agree(self):
        for path in (RECORDED, PLAN):
            document = sweepfile.document(path)
            one = sweepfile.read(document, "recorded.json")
            zero = sweepfile.read(_without_record(document), "recorded.json")
            self.assertEqual((one.format, zero.format), (sweepfile.FORMAT, 0))
            older = copy.deepcopy(document)
            older[sweepfile.KEY]["format"] = 1
            for case in older[sweepfile.KEY]["cases"]:
                case.pop("noise")
            one_zero = sweepfile.read(older, "recorded.json")
            self.assertEqual(list(one.cases), list(zero.cases))
            for name, record in one.cases.items():
                if record.plan:
                    self.assertEqual(sweepfile.Name.of(record).__dict__, sweepfile.Name(name).__dict__)
                    continue
                converted = zero.cases[name]
                for field in ("contender", "kind", "rule", "text", "group", "genre", "size", "needle", "every",
                              "answer", "bytes_read"):
                    self.assertEqual(getattr(record, field), getattr(converted, field), f"{name}: {field}")
                # Format 0 and format 1 judge the noise as the run did.
                for other in (converted, one_zero.cases[name]):
                    self.assertEqual(record.noise, other.noise, name)
                exact = zero.needle_bytes(converted.text, converted.needle, converted.size)
                self.assertEqual(record.needle_bytes, exact, name)
                # The record's display form is the console's, as the context wrote it.
                self.assertEqual(one.needle_display(record.text, record.needle, record.size),
                                 zero.needle_display(converted.text, converted.needle, converted.size), name)
            # Every contender of the roster and no other (a plan row's own
            # contender need not be one): the charts' colours are drawn by it.
            self.assertEqual(set(one.contenders), set(zero.contenders), path)
            for name, text in one.texts.items():
                self.assertEqual((text.group, text.genre, text.path, text.path_display, text.hashes),
                                 (zero.texts[name].group, zero.texts[name].genre, zero.texts[name].path,
                                  zero.texts[name].path_display, zero.texts[name].hashes), name)

    def test_the_records_bytes_are_the_given_needles(self):
        one = sweepfile.read(self.document)
        bytes_of = {r.needle: r.needle_bytes for r in one.cases.values()}
        self.assertEqual(bytes_of["needle1"], b"two")
        self.assertEqual(bytes_of["needle2"], b'"t')
        self.assertEqual(bytes_of["needle1uc"], b"TWO")
        self.assertIsNone(bytes_of["any"], "the floor searches for no needle")
        first = one.cases["memmem/file/needle1/42"]
        self.assertEqual((first.answer, first.bytes_read), (5, 8))  # one "two" ...
        self.assertEqual(one.cases["memmem/file/needle1/42/all"].answer, 3)

    def test_the_summary_is_the_same_either_way(self):
        for path in (RECORDED, PLAN):
            document = sweepfile.document(path)
            one = Results(sweepfile.read(document, "recorded.json"))
            zero = Results(sweepfile.read(_without_record(document), "recorded.json"))
            self.assertEqual(summary.summary(one, "recorded.json"), summary.summary(zero, "recorded.json"))

    def test_a_record_of_another_format_is_refused(self):
        for value in (3, 0, "2", None):
            document = copy.deepcopy(self.document)
            document[sweepfile.KEY]["format"] = value
            with self.subTest(value=value), self.assertRaises(sweepfile.SweepFileError) as raised:
                sweepfile.read(document, "x.json")
            self.assertIn(f"format {value!r}", str(raised.exception))
        document = copy.deepcopy(self.document)
        document[sweepfile.KEY] = []
        self.assertRaises(sweepfile.SweepFileError, sweepfile.read, document)

    def test_the_reporter_takes_the_records_noise_marks(self):
        name = "memmem/file/needle1/42"
        for case in self.document[sweepfile.KEY]["cases"]:
            if case["name"] == name:
                case["noise"] = {"repeated": {"spread": 0.5, "noisy": True},
                                 "one-off": {"spread": None, "noisy": False}}
        for figure, spread, noisy in (("repeated", 0.5, True), ("one-off", -1, False)):
            with self.subTest(figure=figure):
                case = Results(sweepfile.read(self.document), figure=figure).cases[name]
                self.assertEqual((case.spread, case.noisy), (spread, noisy))

    def test_check_finds_a_case_without_its_record(self):
        listed = list(sweepfile.read(self.document).cases)
        lines, ok = check.check(self.document, listed)
        self.assertTrue(ok, lines)
        document = copy.deepcopy(self.document)
        document[sweepfile.KEY]["cases"] = [c for c in document[sweepfile.KEY]["cases"]
                                            if c["name"] != "memmem/file/needle2/42"]
        lines, ok = check.check(document, listed)
        self.assertFalse(ok)
        self.assertIn("FAIL: memmem/file/needle2/42: no record in the sweep's record", lines)

    def test_two_runs_of_other_inputs_are_told_apart_by_their_records(self):
        from reporter.compare import different_inputs
        first = Results(sweepfile.read(self.document, "first.json"))
        for what, change, message in [
                ("the same", lambda r: None, None),
                ("another file", lambda r: r["run"]["inputs"][0]["cuts"][0].update(sha256="d" * 64),
                 "text file: sha256 5753ed2d559d89fe… in first.json, dddddddddddddddd… in second.json"),
                ("another needle", lambda r: [c.update(needle_hex="74776e", needle_display="twn") for c in r["cases"]
                                              if c["needle"] == "needle1"],
                 "needle file/needle1: 'two' in first.json, 'twn' in second.json")]:
            document = copy.deepcopy(self.document)
            change(document[sweepfile.KEY])
            lines = different_inputs(first, Results(sweepfile.read(document, "second.json")))
            with self.subTest(what):
                self.assertEqual(lines, [message] if message else [])

    def test_a_key_written_twice_is_refused(self):
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"sweepfile_test_{os.getpid()}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write('{"context": {"a": 1, "a": 2}, "benchmarks": []}')
        try:
            with self.assertRaises(sweepfile.SweepFileError) as raised:
                sweepfile.load(path)
            self.assertIn("'a' appears twice", str(raised.exception))
        finally:
            os.remove(path)


class ConversionTest(unittest.TestCase):
    def test_a_labels_answer_and_the_bytes_read(self):
        # (name, label, answer, bytes read): a 5-byte needle in a 256-byte text.
        rows = [
            ("m/found/n5/256", "at 7", 7, 12),
            ("m/found/n5/256", "at 254", 254, 256),
            ("m/found/n5/256", "none", -1, 256),
            ("m/found/n5/256", "at 7 NOISY spread 6.0%", 7, 12),
            ("m/found/n5/256", "NOISY spread 6.0%", None, None),
            ("m/found/n5/256", "", None, None),
            ("m/found/n5/256/all", "count 3", 3, 256),
            ("m/found/n5/256", "count 3", None, None),
            ("floor_strlen/found/any/256", "reads 256 B", None, 256),
        ]
        for name, label, answer, read in rows:
            # The needle's display form: a, byte 0, b, a backslash, c.
            document = {"context": {"needle found/256/n5": "a\\x00b\\\\c"},
                        "benchmarks": [{"name": name, "run_name": name, "label": label}]}
            record = sweepfile.read(document).cases[name]
            with self.subTest(name=name, label=label):
                self.assertEqual((record.answer, record.bytes_read), (answer, read))
                self.assertEqual(record.needle_bytes, None if "any" in name else b"a\x00b\\c")


class NoiseConversionTest(unittest.TestCase):
    """A file that records no noise is judged by the run's rule, each figure
    on its own counters."""

    def test_each_figure_is_judged_as_the_run_judges_it(self):
        def repetition(cycles, one_off, error=False):
            run = {"name": "x/found/n5/256", "run_name": "x/found/n5/256", "run_type": "iteration",
                   "cycles/B": cycles / 256, "cycles/call": cycles, "one-off cycles/call": one_off}
            return dict(run, error_occurred=True, error_message="wrong") if error else run
        cv = {"name": "x/found/n5/256_cv", "run_name": "x/found/n5/256", "run_type": "aggregate",
              "aggregate_name": "cv", "cycles/call": 0.03, "one-off cycles/call": 0.5, "one-off per_floor": 0.02}
        for what, runs, repeated, one_off in [
                ("steady repeated, noisy one-off", [repetition(100, 200), repetition(101, 220), repetition(150, 400)],
                 (0.01, False), (0.1, True)),
                ("no positive one-off figure: the cv", [repetition(100, 0), repetition(110, 0)],
                 (0.1, True), (0.02, False)),
                ("a failed case: the cv, never noisy", [repetition(100, 200, error=True), repetition(110, 300),
                                                        dict(cv, **{"cycles/call": 0.08})],
                 (0.08, False), (0.02, False)),
                ("at the bar is not noisy", [repetition(100, 200), repetition(105, 210)], (0.05, False), (0.05, False))]:
            with self.subTest(what):
                runs = runs if runs[-1]["run_type"] == "aggregate" else runs + [cv]
                noise = sweepfile.read({"benchmarks": runs}).cases["x/found/n5/256"].noise
                for figure, (spread, noisy) in (("repeated", repeated), ("one-off", one_off)):
                    self.assertAlmostEqual(noise[figure][0], spread, places=12, msg=figure)
                    self.assertEqual(noise[figure][1], noisy, figure)


class NameTest(unittest.TestCase):
    def test_names(self):
        rows = [
            ("memmem/found/n5/256", (False, True, "memmem", "found", "n5", 256, False)),
            ("memmem/english/common/65536/all", (False, True, "memmem", "english", "common", 65536, True)),
            ("plan/InstrCi_1s", (True, False, "InstrCi_1s", None, None, None, False)),
            ("memmem/found/n5/big", (False, False, None, None, None, None, False)),
            ("memmem/found//256", (False, False, None, None, None, None, False)),
            ("memmem/found/n5/256/every", (False, False, None, None, None, None, False)),
        ]
        for name, want in rows:
            n = sweepfile.Name(name)
            self.assertEqual((n.plan, n.parsed, n.contender, n.text, n.needle, n.size, n.every), want, name)

    def test_needle_keys(self):
        self.assertEqual(sweepfile.needle_key("found/256/n5"), ("found", 256, "n5"))
        self.assertIsNone(sweepfile.needle_key("file/needle1"))
        self.assertIsNone(sweepfile.needle_key("found/big/n5"))

    def test_case_keys_and_class_needles(self):
        rows = [
            ("english/common/65536/all", ("english", "common", 65536, True)),
            ("adv_run/n16at7uc/65536", ("adv_run", "n16at7uc", 65536, False)),
            ("adv_run/n16at7", None),          # no size
            ("memmem/adv_run/n16at7/65536", None),  # a whole name, contender and all
        ]
        for key, want in rows:
            n = sweepfile.case_key(key)
            self.assertEqual(None if n is None else (n.text, n.needle, n.size, n.every), want, key)
        for needle, want in [("n16at7", (16, 7, "")), ("n16at7uc", (16, 7, "uc")), ("n16", None),
                             ("n16at", None), ("any", None), (None, None)]:
            self.assertEqual(sweepfile.class_needle(needle), want, needle)


class ConsoleTest(unittest.TestCase):
    CONSOLE = ("searchsweep: cases 10 of 100 done, 1 s\r"
               "searchsweep: cases 100 of 100 done, 9 s\n"
               "searchsweep: 100 of 100 cases done in 9 s\n"
               "searchsweep: 100 cases run, 5 skipped by contract, 0 wrong-result reports, 7 noisy cases\n"
               "searchsweep: 900 timed batches, 40 of them disturbed and left out, 3 timed again on an unshared "
               "core, 12 kept disturbed, 0 moves to another processor, 1.5 s of 9.0 s spent waiting and timing\n"
               "searchsweep: 2.5 s of 9.0 s spent on the one-off calls and the other needles' searches\n"
               "searchsweep: the floor is noisy in 1 case: every ratio to the floor on those texts is doubtful\n"
               "searchsweep: warning of something else\n")

    def test_closing_lines_and_their_figures(self):
        lines = sweepfile.closing_lines(self.CONSOLE)
        self.assertEqual([line.split()[1] for line in lines], ["100", "100", "900", "2.5", "the"])
        self.assertEqual(sweepfile.closing(lines),
                         {"cases": 100, "skipped": 5, "wrong": 0, "noisy": 7, "batches": 900, "left out": 40,
                          "kept disturbed": 12, "waiting": 1.5, "spent": 9.0, "one-off": 2.5, "one-off of": 9.0})
        # a figure the lines do not give is absent, not zero
        self.assertNotIn("one-off", sweepfile.closing(lines[:3]))

    def test_progress_and_console_rows(self):
        self.assertEqual(sweepfile.progress("searchsweep: cases 10 of 100 done, 1 s"), (10, 100))
        self.assertIsNone(sweepfile.progress("searchsweep: 100 of 100 cases done in 9 s"))
        for line, want in [("plan/pcre2_jit_median     123 ns", ("plan/pcre2_jit", "median")),
                           ("plan/floor_strlen_cv   1.2 %", ("plan/floor_strlen", "cv")),
                           ("memmem/found/n5/256      55 ns", ("memmem/found/n5/256", None)),
                           ("plan/InstrCi_1s  9 ns", ("plan/InstrCi_1s", None)),  # an underscore in the row's name
                           ("", None)]:
            self.assertEqual(sweepfile.console_run(line), want, line)


if __name__ == "__main__":
    unittest.main()
