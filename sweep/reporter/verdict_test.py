"""The verdict and the figures to check on a hand-written run
(testdata/verdict.json): english prose and an ELF file at 64 KiB and a
user's file; an exact routine pb that is fastest everywhere and below the
floor on the absent needle; zt, zero-terminated, refused on the ELF file and
for counting; folding contenders whose swapped needle matches at byte 500
where the exact one matches at 60000 (so they would rank first among exact
ones), one of them (bit 5) counting 4 where ASCII folding counts 3; the ELF
file's floor noisy."""
import io
import os
import unittest
from contextlib import redirect_stderr, redirect_stdout

from reporter.cli import main
from reporter.flags import differing, floor_ratio, floor_case, suspicious
from reporter.results import load
from reporter.summary import console_lines, summary
from reporter.summary_test import section
from reporter.verdict import slug

DATA = os.path.join(os.path.dirname(__file__), "testdata")
HEAD = ["| search | fastest | won | ×fastest | ahead of the runner-up | ahead of the best library or prebuilt "
        "searcher | call | cases |", "|---|---|---:|---:|---|---|---|---:|"]


class VerdictTest(unittest.TestCase):
    def setUp(self):
        self.results = load(os.path.join(DATA, "verdict.json"))
        self.md = summary(self.results, "verdict.json")

    def test_a_table_per_kind_of_text(self):
        # pb against zt: 4000/5000 and 1500/5500 -> zt 2.14x over both;
        # lib 1.5x and 4.4x -> 2.57x; the folding searches apart, the bit-5
        # one ranked among them with its rule named.
        self.assertEqual(section(self.md, "### Prose: english"), HEAD + [
            "| exact, first occurrence | **pb** | 2 of 2 | 1.00× | 2.14× (zt) | 2.57× (lib, library) | `pb` | "
            "[2](#prose-first-occurrence-exact-2-cases) |",
            "| exact, every occurrence | **pb** | 2 of 2 | 1.00× | 1.50× (lib) | 1.50× (lib, library) | `pb` | "
            "[2](#prose-every-occurrence-exact-2-cases) |",
            "| case-folding, first occurrence | **foldA** (ASCII) | 2 of 2 | 1.00× | 1.13× (foldB) | 2.60× (libci, "
            "library) | `foldA` | [2](#prose-first-occurrence-case-folding-2-cases) |",
            "| case-folding, every occurrence | **foldA** (ASCII) | 2 of 2 | 1.00× | 1.13× (foldB) | 2.60× (libci, "
            "library) | `foldA` | [2](#prose-every-occurrence-case-folding-2-cases) |",
            "- `pb` cannot take: counting is refused on this text (1 case: file). 1 of its figures here is below the "
            "floor (see Figures to check: pb/english/none/65536)."])
        headings = [line for line in self.md.splitlines() if line.startswith("### ") and ": " in line
                    and "|" not in line][:3]
        self.assertEqual(headings, ["### Prose: english", "### Binary (machine code): elf", "### Your file: `notes.txt`"])

    def test_every_link_names_a_ranking_table(self):
        anchors = {slug(line[4:]) for line in self.md.splitlines() if line.startswith("### ")}
        links = [part.split(")")[0] for part in self.md.split("](#")[1:]]
        self.assertTrue(links)
        for link in links:
            with self.subTest(link):
                self.assertIn(link, anchors)

    def test_a_contender_that_skipped_cases_is_not_named_fastest(self):
        # zt was refused on the ELF file: it has no line there, and it is
        # scored apart over no case
        rows = section(self.md, "### Binary (machine code), first occurrence, exact (1 case)")
        self.assertEqual(rows[2:5], ["| 1 | pb | routine | 1.00× | 1 | elf/common/65536 1.00× |",
                                     "| 2 | prod | prebuilt | 1.20× | 0 | elf/common/65536 1.20× |",
                                     "| 3 | lib | library | 1.60× | 0 | elf/common/65536 1.60× |"])
        self.assertIn("| zt | routine | - | 0 | - | 1 | 0 | - |", rows)

    def test_the_early_folding_match_is_not_an_exact_win(self):
        rows = section(self.md, "### All cases, exact (7 cases)")
        self.assertFalse(any("fold" in row for row in rows))
        # the folding needle's own count is shown beside its bytes
        self.assertIn("| rank | contender | ×best | rareuc `fINALLY` (3) | noneuc `INfALLY` (0) |",
                      section(self.md, "### english, 64 KiB, case-folding: c/B (×floor)"))


class FlagsTest(unittest.TestCase):
    def setUp(self):
        self.results = load(os.path.join(DATA, "verdict.json"))
        self.md = summary(self.results, "verdict.json")

    def test_floor_ratio_per_byte_read(self):
        cases = self.results.cases
        floor = floor_case(self.results, "english", 65536)
        # absent: the whole text; at 60000 with 7 bytes: 60007 bytes read
        self.assertAlmostEqual(floor_ratio(self.results, cases["pb/english/none/65536"], floor), 0.75)
        self.assertAlmostEqual(floor_ratio(self.results, cases["pb/english/rare/65536"], floor),
                               2 * 65536 / 60007)
        # a ratio measured in pairs is preferred to the medians'
        case = cases["lib/english/none/65536"]
        case.per_floor = 0.5
        self.assertAlmostEqual(floor_ratio(self.results, case, floor), 0.5)

    def test_below_the_floor_and_noisy_floors(self):
        flags = suspicious(self.results)
        self.assertEqual(sorted(flags), ["floor_strlen/elf/any/65536", "floor_strlen/elf/any/65536/all",
                                         "pb/english/none/65536"])
        self.assertIn("| 1 | pb | 1.00× | 0.0610 (2.18×) | 0.0229 (0.75×⚠) |",
                      section(self.md, "### english, 64 KiB, exact: c/B (×floor)"))
        self.assertIn("| | **floor_strlen** | | 0.0305⚠ |", section(self.md, "### elf, 64 KiB, exact: c/B (×floor)"))
        rows = section(self.md, "## Figures to check")
        self.assertTrue(rows[0].startswith("⚠ 1 case below the floor and 2 noisy floors"))
        self.assertIn("pinned to one processor", rows[0])
        self.assertIn("- pb/english/none/65536: 0.75× the floor per byte it read", rows)
        line, = console_lines(self.results)
        self.assertTrue(line.startswith("report.py: 1 case below the floor, 2 noisy floors ⚠"))

    def test_below_the_floor_names_its_cause(self):
        # a search at 0.5 cycles/B against a floor of 1: over the whole text
        # a rerun may move it; after a match in the first KiB it is the
        # match's place, and the advice to rerun is not given for it
        from reporter.results import Results

        def run(name, cycles, label):
            return {"name": name, "run_type": "iteration", "cycles/call": cycles, "cycles/B": cycles / 1048576,
                    "label": label}
        cases = [("at 1023", "it read 1 KiB of the text's 1 MiB (to its first match), the floor all of it", False),
                 ("none", "", True)]
        for label, cause, rerun in cases:
            with self.subTest(label):
                results = Results({"context": {"kind floor_strlen": "floor", "kind s": "routine"}, "benchmarks": [
                    run("floor_strlen/english/any/1048576", 1048576, "reads"),
                    run("s/english/n/1048576", 524288 if label == "none" else 200, label)]})
                (what, line), = suspicious(results).values()
                self.assertEqual(what, "below the floor")
                self.assertIn(cause, line)
                console, = console_lines(results)
                self.assertEqual("pinned to one processor" in console, rerun)
                self.assertEqual("matched early" in console, not rerun)

    def test_counts_that_differ_name_the_rule(self):
        self.assertEqual(differing(self.results), {
            "foldB/english/rareuc/65536/all": "bit 5 folding counts 4 where ASCII folding counts 3"})
        self.assertIn("| foldB (uc) [bit 5] | 0.0748≠ 1.17× 2.45× |",
                      section(self.md, "### english, every occurrence, rare: c/B ×best ×floor"))

    def test_needles_shown_escaped(self):
        # a quote, a dollar, the table's separator and a backtick stay as they are, in a fence that holds them
        self.assertIn("| rank | contender | ×best | needle1 `` it's \\x22$HOME\\x22 \\| `x` `` |",
                      section(self.md, "### file, 4 KiB, exact: c/B (×floor)"))
        self.assertIn("| **needle** | `Finally` 1× |", section(self.md, "### english, rare: c/B ×best ×floor"))

    def test_case_words_for_the_set(self):
        self.assertIn("on the real texts and your file `(uc)` is the needle with ASCII letters' case swapped",
                      self.md)
        self.assertNotIn("raised to A-Z", self.md)


class CompareRefusalTest(unittest.TestCase):
    def test_different_texts_or_needles_are_refused(self):
        import json
        import tempfile
        with open(os.path.join(DATA, "verdict.json")) as f:
            document = json.load(f)
        def cuts(*hashes):
            """A real text's context entry with a hash per cut."""
            return "real fortunes 1:1.99.1-7.3 /usr/share/games/fortunes/cookie; 70000 bytes" + "".join(
                f"; sha256 of the first {size} bytes {h * 64}" for size, h in zip((4096, 65536), hashes))
        cases = [
            # (what, the first's context changed, the second's, status, message)
            ("the same", {}, {}, 0, ""),
            ("another file", {}, {"text file": "file other.txt 4096 bytes; sha256 " + "d" * 64}, 2,
             "text file: sha256 cccccccccccccccc… in"),
            ("another needle", {}, {"needle english/65536/rare": "Other"}, 2,
             "needle english/65536/rare: 'Finally' in"),
            ("a real text alike in its first cut only", {"text english": cuts("a", "e")},
             {"text english": cuts("a", "f")}, 2, "text english: sha256 eeeeeeeeeeeeeeee… in"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for what, first_change, change, status, message in cases:
                first = os.path.join(tmp, "first.json")
                with open(first, "w") as f:
                    json.dump(dict(document, context=dict(document["context"], **first_change)), f)
                second = os.path.join(tmp, "second.json")
                with open(second, "w") as f:
                    json.dump(dict(document, context=dict(document["context"], **change)), f)
                out, err = io.StringIO(), io.StringIO()
                with redirect_stdout(out), redirect_stderr(err):
                    got = main(["compare", first, second])
                with self.subTest(what):
                    self.assertEqual(got, status)
                    self.assertIn(message, err.getvalue())
                    if status:
                        self.assertIn("refused: the two runs searched different inputs", err.getvalue())
                        self.assertEqual(out.getvalue(), "")


class SameEveryRunTest(unittest.TestCase):
    def test_the_case_a_line_names_first_is_the_files_first(self):
        # pb below the floor on two cases of one text: the line names the
        # first in the file, whatever the hash seed of the reporter's run.
        import json
        import subprocess
        import sys
        import tempfile
        with open(os.path.join(DATA, "verdict.json")) as f:
            document = json.load(f)
        twins = [dict(run, name=run["name"].replace("/none/", "/none2/"),
                      run_name=run["run_name"].replace("/none/", "/none2/"))
                 for run in document["benchmarks"] if run["name"].startswith("pb/english/none/65536_")]
        document["benchmarks"] = twins + document["benchmarks"]
        report = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "report.py")
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "twins.json")
            with open(path, "w") as f:
                json.dump(document, f)
            outputs = {subprocess.run([sys.executable, report, "summary", path], capture_output=True, text=True,
                                      env=dict(os.environ, PYTHONHASHSEED=str(seed)), check=True).stdout
                       for seed in range(8)}
        self.assertEqual(len(outputs), 1)
        self.assertIn("2 of its figures here are below the floor (see Figures to check: pb/english/none2/65536 "
                      "and others)", outputs.pop())


if __name__ == "__main__":
    unittest.main()
