"""The charts' gnuplot scripts: which lines each panel gets, where the
needles go, the floor drawn and never a contender, names that cannot break
out of gnuplot's strings; and the command line end to end."""
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

from reporter.charts import charts, ladder_chart, quote, text_chart
from reporter.cli import main
from reporter.results import Results

DATA = os.path.join(os.path.dirname(__file__), "testdata")
REPORT = os.path.join(os.path.dirname(__file__), "..", "report.py")


def median(name, per_byte, count=None):
    size = int(name.split("/")[3])
    run = {"run_name": name, "run_type": "aggregate", "aggregate_name": "median",
           "cycles/B": per_byte, "cycles/call": per_byte * size}
    if count is not None:
        run["count"] = count
    return run


TEXT = Results({
    "context": {"kind lib": "library", "kind floor_strlen": "floor", "kind it's": "prebuilt",
                "text english": "real prose"},
    "benchmarks": [
        # a needle's bytes, and so its count, can differ from one size to the next
        median("lib/english/common/256/all", 9.0, 3),
        median("lib/english/rare/1024/all", 0.5, 1), median("lib/english/common/1024/all", 0.25, 40),
        median("lib/english/none/1024/all", 0.125, 0), median("lib/english/rare/256/all", 9.0, 1),
        median("it's/english/commonuc/1024/all", 0.75, 40), median("it's/english/commonlc/1024/all", 7.0, 40),
        median("floor_strlen/english/any/1024", 0.0625),
        median("lib/english/common/1024", 0.2),
    ]})


def blocks(script):
    """{data block name: [(x, y)]} of a gnuplot script."""
    out, name = {}, None
    for line in script.splitlines():
        if line.endswith("<< EOD"):
            name = line.split()[0]
            out[name] = []
        elif line == "EOD":
            name = None
        elif name:
            x, y = line.split()
            out[name].append((float(x), float(y)))
    return out


class PairedChartTest(unittest.TestCase):
    def test_a_paired_case_is_drawn_at_its_per_floor(self):
        # Its own cycles/B (0.2) came from a slow moment of the host; its
        # ratio to the floor, timed in the same moments, puts it at four
        # times the floor's line. A case without per_floor keeps its figure.
        paired = dict(median("lib/english/common/1024", 0.2), per_floor=4.0)
        results = Results({"context": {"kind lib": "library", "kind floor_strlen": "floor"}, "benchmarks": [
            median("floor_strlen/english/any/1024", 0.0625), paired, median("lib/english/rare/1024", 0.5)]})
        script = text_chart(results, "english", False, "out.png")
        self.assertEqual(blocks(script)["$exact1"], [(1, 0.25), (2, 0.5)])


class TextChartTest(unittest.TestCase):
    def test_every_occurrence_by_needle(self):
        script = text_chart(TEXT, "english", True, "out.png")
        # the largest size only, with its counts; needles from the most frequent to the absent
        self.assertIn("set xtics ('common (40)' 1, 'rare (1)' 2, 'none (0)' 3)", script)
        self.assertEqual(blocks(script)["$exact1"], [(1, 0.25), (2, 0.5), (3, 0.125)])
        # the folding panel draws the upper-cased needle only
        self.assertEqual(blocks(script)["$folding1"], [(1, 0.75)])
        # the floor is a line of its own, in black, never a contender's
        self.assertIn("0.0625 with lines lw 4 lc rgb 'black' title 'floor_strlen'", script)
        self.assertNotIn("title 'floor_strlen' ps", script)
        # a library's line is dash-dot, a prebuilt searcher's dashed
        self.assertRegex(script, r"\$exact1 using 1:2 with linespoints lw 2 lc rgb '#[0-9a-f]+' dt 4 .* title 'lib'")
        self.assertRegex(script, r"\$folding1 using 1:2 with linespoints lw 2 lc rgb '#[0-9a-f]+' dt 2 .* title 'it''s'")

    def test_quote(self):
        cases = [("plain", "'plain'"), ("it's", "'it''s'"), ("a'; system('rm x", "'a''; system(''rm x'")]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(quote(text), want)

    def test_which_charts(self):
        files = [path for path, _ in charts(TEXT, "/tmp/s")]
        self.assertEqual(files, ["/tmp/s-english.png", "/tmp/s-english-all.png"])


def twenty_needles():
    """A user's file of 11274289 bytes searched for 20 needles, some long or
    with quotes and bytes to escape; 30 contenders."""
    context = {"kind floor_strlen": "floor", "text file": "file big.log 11274289 bytes; sha256 " + "a" * 64}
    benchmarks = [median("floor_strlen/file/any/11274289/all", 0.05)]
    for i in range(1, 21):
        context[f"needle file/needle{i}"] = ("it's a \\x22quoted\\x22 phrase of many words" if i == 7
                                             else "100%d" if i == 9 else "не版本" if i == 11 else f"word{i}")
        for c in range(30):
            benchmarks.append(median(f"c{c:02d}/file/needle{i}/11274289/all", 0.1 + c / 100 + i / 1000, 21 - i))
    return Results({"context": context, "benchmarks": benchmarks})


class LegibleTest(unittest.TestCase):
    def test_twenty_needles_turned_with_their_bytes(self):
        script = text_chart(twenty_needles(), "file", True, "out.png")
        xtics = next(line for line in script.splitlines() if line.startswith("set xtics"))
        labels = re.findall(r"'((?:[^']|'')*)' [0-9]+", xtics)
        self.assertEqual(len(labels), 20)
        # from the most frequent; bytes and count in each; the long one cut
        self.assertEqual(labels[0], 'needle1 "word1" (20)')
        self.assertEqual(labels[6], "needle7 \"it''s a \\x22quoted\\x22 p…\" (14)")
        # gnuplot reads a tic label as a format: the percent sign doubled
        self.assertEqual(labels[8], 'needle9 "100%%d" (12)')
        self.assertTrue(xtics.endswith("rotate by 90 right"))
        self.assertRegex(script, r"set bmargin [0-9]+")
        # the title's size in whole units
        self.assertIn("file, 10.75 MiB, every occurrence", script)

    def test_margins_hold_the_first_label_and_the_key(self):
        # seven needles, turned by 35 degrees: the first (most frequent), of
        # 20 CJK characters, reaches 40 characters wide to the left; the
        # key holds the longest contender's name, 40 characters
        long = "c" * 40
        context = {"kind floor_strlen": "floor", "text file": "file f 4096 bytes"}
        benchmarks = [median("floor_strlen/file/any/4096/all", 0.05)]
        for i in range(1, 8):
            context[f"needle file/n{i}"] = "版" * 20 if i == 1 else f"w{i}"
            for c in ("a", long):
                benchmarks.append(median(f"{c}/file/n{i}/4096/all", 0.1, 10 - i))
        script = text_chart(Results({"context": context, "benchmarks": benchmarks}), "file", True, "out.png")
        first = 'n1 "' + "版" * 20 + '" (9)'
        self.assertIn(f"set lmargin {math.ceil(0.85 * (len(first) + 20))};", script)
        self.assertIn(f"set rmargin {len(long) + 10}", script)

    def test_characters_drawn_where_a_font_has_them(self):
        # past Cyrillic, a character no installed font has is written as its
        # code point, one a font has is drawn
        from unittest import mock
        for fonts, want in ((True, 'needle11 "не版本" (10)'), (False, 'needle11 "не\\u7248\\u672c" (10)')):
            with self.subTest(fonts=fonts), mock.patch("reporter.tables.drawable",
                                                       lambda ch: fonts or ord(ch) <= 0x52F):
                script = text_chart(twenty_needles(), "file", True, "out.png")
                self.assertIn(f"'{want}'", script)

    def test_every_contender_its_own_colour_and_mark(self):
        script = text_chart(twenty_needles(), "file", True, "out.png")
        pairs = re.findall(r"lc rgb '(#[0-9a-f]+)' dt [0-9]+ pt ([0-9]+) ps [0-9.]+ title '(c[0-9]+)'", script)
        self.assertEqual(len(pairs), 30)
        self.assertEqual(len({(colour, mark) for colour, mark, _ in pairs}), 30)


LADDER = Results({
    "context": {"kind PairBlock_avx2": "routine", "kind InstrQX": "routine", "kind strstr": "library",
                "kind floor_strlen": "floor", "kind hyperscan": "prebuilt"},
    "benchmarks": [
        median("PairBlock_avx2/found/n5/4096", 0.06), median("PairBlock_avx2/found/n5/65536", 0.05),
        median("PairBlockCi_avx2/found/n5uc/65536", 0.07), median("InstrQX/found/n5/65536", 0.25),
        median("strstr/found/n5/65536", 0.055), median("hyperscan/found/n5/65536", 0.07),
        median("PairBlock_avx2/found/n42/65536", 0.04), median("floor_strlen/found/any/65536", 0.02),
    ]})


class LadderChartTest(unittest.TestCase):
    def test_the_forms_the_library_and_the_floor_only(self):
        script = ladder_chart(LADDER, "out.png")
        titles = set(re.findall(r"ps [0-9.]+ title '([^']*)'", script))
        # neither another routine nor a prebuilt searcher, and the 5-byte needle only
        self.assertEqual(titles, {"PairBlock_avx2", "PairBlockCi_avx2", "strstr", "floor_strlen"})
        self.assertIn((65536, 0.05), [p for b in blocks(script).values() for p in b])
        self.assertNotIn((65536, 0.04), [p for b in blocks(script).values() for p in b])
        self.assertIn("out.png", script)

    def test_drawn_only_when_the_run_has_the_forms(self):
        self.assertIn("/tmp/s-ladder.png", [path for path, _ in charts(LADDER, "/tmp/s")])
        self.assertNotIn("/tmp/s-ladder.png", [path for path, _ in charts(TEXT, "/tmp/s")])


@unittest.skipIf(shutil.which("gnuplot") is None, "gnuplot is not installed")
class CommandLineTest(unittest.TestCase):
    def test_report_writes_summary_and_charts(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "sweep.json")
            shutil.copy(os.path.join(DATA, "ranking.json"), path)
            run = subprocess.run([sys.executable, REPORT, "report", path], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            made = sorted(os.listdir(tmp))
            self.assertEqual(made, ["sweep-english-all.png", "sweep-english.png", "sweep-file.png", "sweep-found.png",
                                    "sweep-needles.png", "sweep.json", "sweep.md"])
            for name in made:
                if name.endswith(".png"):
                    with open(os.path.join(tmp, name), "rb") as f:
                        self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", name)


class ScriptsTest(unittest.TestCase):
    def test_scripts_without_gnuplot(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "sweep.json")
            shutil.copy(os.path.join(DATA, "ranking.json"), path)
            with redirect_stdout(io.StringIO()):
                self.assertEqual(main(["charts", path, "--scripts"]), 0)
            with open(os.path.join(tmp, "sweep-english-all.gp")) as f:
                script = f.read()
            self.assertIn(f"set output {quote(os.path.join(tmp, 'sweep-english-all.png'))}", script)


class CommandLineErrorsTest(unittest.TestCase):
    def test_bad_input(self):
        with tempfile.TemporaryDirectory() as tmp:
            cut = os.path.join(tmp, "cut.json")
            with open(cut, "w") as f:
                f.write('{"benchmarks": [{"run_name": "a/found/n5/256",')
            other = os.path.join(tmp, "other.json")
            with open(other, "w") as f:
                json.dump({"results": []}, f)
            cases = [
                (["summary", os.path.join(tmp, "missing.json")], 1, "cannot read"),
                (["summary", cut], 1, "not valid JSON (line 1): a run cut short?"),
                (["summary", other], 1, "no \"benchmarks\" list"),
                (["compare", cut, other], 1, "not valid JSON"),
                (["compare", other], 2, "compare takes FIRST SECOND, or --last DIR"),
                (["compare", other, "--last", tmp], 2, "not both"),
                (["frobnicate"], 2, "invalid choice"),
                (["check", cut, "--list", cut], 1, "FAIL: cannot read the run's output"),
            ]
            for argv, status, message in cases:
                with self.subTest(argv=argv[0]):
                    out, err = io.StringIO(), io.StringIO()
                    with redirect_stdout(out), redirect_stderr(err):
                        try:
                            got = main(argv)
                        except SystemExit as e:
                            got = e.code
                    self.assertEqual(got, status)
                    self.assertIn(message, out.getvalue() + err.getvalue())


if __name__ == "__main__":
    unittest.main()
