#!/usr/bin/env python3
"""Tests of tools/docs_figures.py: the markers' rules, that only the text
between them changes, the reading of searchbench's report, and the records
older than the code they time."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_blocks as d  # noqa: E402
import docs_figures  # noqa: E402
import real_figures  # noqa: E402
import report_figures  # noqa: E402
import sweep_figures  # noqa: E402
import finder_figures  # noqa: E402
import pairblock_figures as pf  # noqa: E402
import provenance  # noqa: E402
import records  # noqa: E402

GENERATORS = {"two": lambda root, doc: ["figure 2", "\tfrom " + doc]}


class Markers(unittest.TestCase):
    def test_rewrite(self):
        # (document, the document after rewriting, the blocks that changed)
        cases = [
            ("a\n<!-- BEGIN results: two -->\nfigure 1\n<!-- END -->\nb\n",
             "a\n<!-- BEGIN results: two -->\nfigure 2\n\tfrom X.md\n<!-- END -->\nb\n", ["two"]),
            ("<!-- BEGIN results: two -->\nfigure 2\n\tfrom X.md\n<!-- END -->", None, []),
            ("<!-- BEGIN results: two -->\n<!-- END -->\n  typed\t3 \n\n<!-- BEGIN results: two -->\n<!-- END -->\n",
             "<!-- BEGIN results: two -->\nfigure 2\n\tfrom X.md\n<!-- END -->\n  typed\t3 \n\n"
             "<!-- BEGIN results: two -->\nfigure 2\n\tfrom X.md\n<!-- END -->\n", ["two", "two"]),
            ("no markers\r\nat all\n", None, []),
        ]
        for text, expected, changed in cases:
            with self.subTest(text=text):
                new, names = d.rewrite(text, "X.md", "/nowhere", GENERATORS)
                self.assertEqual(new, text if expected is None else expected)
                self.assertEqual(names, changed)

    def test_refused(self):
        # (document, words of the error)
        cases = [
            ("<!-- BEGIN results: nine -->\n<!-- END -->\n", "no generator for the block 'nine'"),
            ("<!-- BEGIN results: two -->\ntext\n", "has no <!-- END -->"),
            ("text\n<!-- END -->\n", "X.md:2: <!-- END --> without a BEGIN"),
            ("<!-- BEGIN results: two -->\n<!-- BEGIN results: two -->\n<!-- END -->\n", "holds another BEGIN"),
            ("<!-- BEGIN results:two-->\n<!-- END -->\n", "a malformed marker"),
        ]
        for text, words in cases:
            with self.subTest(text=text), self.assertRaises(d.DocError) as caught:
                d.rewrite(text, "X.md", "/nowhere", GENERATORS)
            self.assertIn(words, str(caught.exception))

    def test_a_block_name_has_one_generator(self):
        self.assertEqual(docs_figures.merged({"a": 1}, {"b": 2}), {"a": 1, "b": 2})
        with self.assertRaises(ValueError):
            docs_figures.merged({"a": 1, "b": 2}, {"a": 3})

    def test_check_and_write(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, "docs"))
            path = os.path.join(root, "docs", "a.md")
            with open(path, "w", encoding="utf-8") as f:
                f.write("x\n<!-- BEGIN results: two -->\nold\n<!-- END -->\n")
            self.assertEqual(d.run_docs(root, True, GENERATORS), 1)
            with open(path, encoding="utf-8") as f:
                self.assertIn("old", f.read(), "check mode must not write")
            self.assertEqual(d.run_docs(root, False, GENERATORS), 0)
            self.assertEqual(d.run_docs(root, True, GENERATORS), 0)
            with open(path, encoding="utf-8") as f:
                self.assertEqual(f.read(), "x\n<!-- BEGIN results: two -->\nfigure 2\n\tfrom docs/a.md\n"
                                           "<!-- END -->\n")


class Cells(unittest.TestCase):
    def test_needle_cell(self):
        long = "a" * 58 + "\\x0a" + "b" * 60
        # (display form, cell)
        cases = [
            ("that", "`that`"),
            ("a|b", "`a\\|b`"),
            ("it`s", "`` it`s ``"),
            (long, "`" + "a" * 58 + "…`"),  # the escape is not cut in two
            ("\\x0a" * 30, "`" + "\\x0a" * 15 + "…`"),
        ]
        for display, cell in cases:
            with self.subTest(display=display):
                self.assertEqual(real_figures.needle_cell(display), cell)


class Report(unittest.TestCase):
    def test_averages(self):
        report = ("2029 timing crt_strstr\r\n\r\n----------------------\r\n2011 average crt_strstr\tres=4219035\r\n"
                  "610 average InstrQX #####  \tres=2620\r\n2183 * average InstrCi\r\n"
                  "-500 diff BM s - InstrCi (neg = BM is faster)\r\n1683 avg Boyer-Moore s\tres=2619\r\n")
        self.assertEqual(report_figures.report_averages(report), {
            "crt_strstr": (2011, 4219035), "InstrQX": (610, 2620), "InstrCi": (2183, None),
            "Boyer-Moore s": (1683, 2619)})

    def test_closing_numbers(self):
        lines = ["searchsweep: 3989 cases run, 280 skipped by contract, 0 wrong-result reports, 1098 noisy cases",
                 "searchsweep: 732772 timed batches, ... 41.6 s of 312.1 s spent waiting and timing again"]
        self.assertEqual(sweep_figures.closing_numbers(lines), {"cases": 3989, "skipped": 280, "wrong": 0, "noisy": 1098,
                                                    "waiting": 41.6, "spent": 312.1})
        with self.assertRaises(d.DocError):
            sweep_figures.closing_numbers(lines[:1])


class Records(unittest.TestCase):
    def test_read_csv(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "r.csv"), "w", encoding="utf-8") as f:
                f.write("# command: searchsweep --x='a: b'\n# machine: vm\ncase,before,after,after/before\n"
                        "f/absent/n5/256,2.000,2.200,1.100\n")
            header, rows = records.read_csv(root, "r.csv")
            self.assertEqual(header, {"command": "searchsweep --x='a: b'", "machine": "vm"})
            self.assertEqual(rows, [{"case": "f/absent/n5/256", "before": "2.000", "after": "2.200",
                                     "after/before": "1.100"}])
            with open(os.path.join(root, "empty.csv"), "w", encoding="utf-8") as f:
                f.write("# command: x\ncase,before,after,after/before\n")
            for path in ("empty.csv", "missing.csv"):
                with self.subTest(path=path), self.assertRaises(records.DocError):
                    records.read_csv(root, path)

    def test_ahead(self):
        # Each case's per_floor where it has one (the elf text has none: cycles per call).
        rows = {name: {"per_floor": pf_, "cycles/call": cycles} for name, pf_, cycles in [
            ("A/found/n5/4096", "1.5", "900"), ("B/found/n5/4096", "3.0", "100"), ("C/found/n5/4096", "2.0", "50"),
            ("A/elf/n5/4096", "", "400"), ("B/elf/n5/4096", "", "200"),
            ("A/found/n42/4096", "2.0", "10")]}
        won, total, low, high = pf.ahead(rows, ["found/n5/4096", "elf/n5/4096", "found/n42/4096"], "A", ["B", "C"])
        # found/n5: the fastest other (C, 2.0) over A's 1.5; elf: B's 200 over A's 400; n42: no other ran
        self.assertEqual((won, total), (1, 2))
        self.assertEqual(low, (0.5, "elf/n5/4096"))
        self.assertAlmostEqual(high[0], 2.0 / 1.5)
        with self.assertRaises(records.DocError):
            pf.ahead(rows, ["found/n42/4096"], "A", ["B"])


class FinderPeers(unittest.TestCase):
    def test_a_case_is_judged_on_the_median_of_its_runs_ratios(self):
        # Three runs; "PairBlock" is the form each run's dispatcher names.
        # (case, the finder's cycles per run, the peer's, behind, past level, narrowly ahead)
        cases = [("a/n5/4096", (120, 90, 97), (100,) * 3, False, False, True),  # behind in one run only
                 ("b/n5/4096", (110, 120, 90), (100,) * 3, True, True, False),   # median 1.10
                 ("c/n5/4096", (104, 104, 104), (100,) * 3, True, False, False),  # behind, yet level
                 ("d/n5/4096", (50, 50, 50), (100,) * 3, False, False, False),
                 ("e/n5/4096", (100, 100, 100), (100,) * 3, False, False, True)]  # a tie is not behind
        runs = []
        for i in range(3):
            finder = {case: mine[i] for case, mine, theirs, *_ in cases}
            peer = {case: theirs[i] for case, mine, theirs, *_ in cases}
            finder["only/n5/4096"] = 1.0  # no peer: no case
            runs.append(({"PairBlock": "PairBlock_f"}, {"PairBlock_f": finder, "peer": peer}))
        paired = finder_figures.pair_cases(runs, "PairBlock", "peer")
        self.assertEqual(sorted(paired), [c for c, *_ in cases])
        self.assertEqual(paired["b/n5/4096"]["ratios"], [1.1, 1.2, 0.9])
        for goal, column in (("ahead", 3), ("level", 4)):
            n, missed, narrow, mean, worst = finder_figures.verdict(paired, goal)
            self.assertEqual(n, 5)
            self.assertEqual(sorted(c for c, _, _ in missed), [c[0] for c in cases if c[column]], goal)
            self.assertEqual(sorted(c for c, _, _ in narrow), [c[0] for c in cases if c[5] and goal == "ahead"], goal)
            self.assertEqual(worst, (1.1, "b/n5/4096"))
            self.assertAlmostEqual(mean, (0.97 * 1.1 * 1.04 * 0.5 * 1.0) ** 0.2)


class Wrapping(unittest.TestCase):
    def test_list_items_wrap_under_their_text(self):
        item = "- " + " ".join(["word"] * 30)
        out = d.wrapped([item, "    code " * 20, "| a | b |"])
        self.assertTrue(out[0].startswith("- ") and all(line.startswith("  word") for line in out[1:-2]))
        self.assertEqual(out[-2:], ["    code " * 20, "| a | b |"])


class Provenance(unittest.TestCase):
    def test_a_record_older_than_its_code_is_named(self):
        import json
        import subprocess

        def git(*args):
            return subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t", *args],
                                  capture_output=True, text=True, check=True).stdout.strip()

        def record(commit):
            with open(os.path.join(root, "results", "r.json"), "w") as f:
                json.dump({"context": {"commit": commit}, "benchmarks": []}, f)

        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "results"))
            os.makedirs(os.path.join(root, "code"))
            subjects = {"results/r.json": ("code",)}
            self.assertEqual(provenance.stale_records(root, subjects), [], "outside a clone: nothing to say")
            git("init", "-q")
            with open(os.path.join(root, "code", "a.c"), "w") as f:
                f.write("1\n")
            git("add", "-A")
            git("commit", "-qm", "one")
            first = git("rev-parse", "--short", "HEAD")
            record(first)
            self.assertEqual(provenance.stale_records(root, subjects), [])
            with open(os.path.join(root, "code", "a.c"), "w") as f:
                f.write("2\n")
            git("commit", "-qam", "two")
            second = git("rev-parse", "--short", "HEAD")
            self.assertEqual(provenance.stale_records(root, subjects),
                             [f"results/r.json: made at commit {first}, before {second} changed code: remake it "
                              "from the current code"])
            record(second)
            self.assertEqual(provenance.stale_records(root, subjects), [])
            record("0" * 40)
            self.assertEqual(provenance.stale_records(root, subjects),
                             [f"results/r.json: its commit {'0' * 40} is not in this clone's history"])
            record("")
            self.assertIn("names no commit", provenance.stale_records(root, subjects)[0])


if __name__ == "__main__":
    unittest.main()
