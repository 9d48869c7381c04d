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
            self.assertEqual(list(one.cases), list(zero.cases))
            for name, record in one.cases.items():
                if record.plan:
                    self.assertEqual(sweepfile.Name.of(record).__dict__, sweepfile.Name(name).__dict__)
                    continue
                converted = zero.cases[name]
                for field in ("contender", "kind", "rule", "text", "group", "genre", "size", "needle", "every",
                              "answer", "bytes_read"):
                    self.assertEqual(getattr(record, field), getattr(converted, field), f"{name}: {field}")
                exact = zero.needle_bytes(converted.text, converted.needle, converted.size)
                self.assertEqual(record.needle_bytes, exact, name)
            # Every contender of the roster and no other (a plan row's own
            # contender need not be one): the charts' colours are drawn by it.
            self.assertEqual(set(one.contenders), set(zero.contenders), path)
            for name, text in one.texts.items():
                self.assertEqual((text.group, text.genre, text.path, text.hashes),
                                 (zero.texts[name].group, zero.texts[name].genre, zero.texts[name].path,
                                  zero.texts[name].hashes), name)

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
        for value in (2, 0, "1", None):
            document = copy.deepcopy(self.document)
            document[sweepfile.KEY]["format"] = value
            with self.subTest(value=value), self.assertRaises(sweepfile.SweepFileError) as raised:
                sweepfile.read(document, "x.json")
            self.assertIn(f"format {value!r}", str(raised.exception))
        document = copy.deepcopy(self.document)
        document[sweepfile.KEY] = []
        self.assertRaises(sweepfile.SweepFileError, sweepfile.read, document)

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
                ("another needle", lambda r: [c.update(needle_hex="74776e") for c in r["cases"]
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


if __name__ == "__main__":
    unittest.main()
