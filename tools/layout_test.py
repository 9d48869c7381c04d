#!/usr/bin/env python3
"""Tests of tools/layout.py: the spread table and its marks, read back from a
hand-made runs.csv with --from-runs; disturbed runs and a disturbed yardstick
told from a layout effect, on hand-made runs of both; the report's pass lines
read into each test's figure, and disturbed runs retaken, from stand-in
programs that print a fixed report; and the check that a routine's machine
code is the same in every variant, shown a variant with one changed byte.

    python3 tools/layout_test.py        (CTest runs it in every preset)
"""
import contextlib
import csv
import importlib.util
import io
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest
import unittest.mock

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layout.py")
# layout.py is a script, not a package module: load it from its path.
_loader = importlib.util.spec_from_file_location("layout", TOOL)
layout = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(layout)
sys.modules["layout"] = layout
_loader = importlib.util.spec_from_file_location("layout_sweep", os.path.join(os.path.dirname(TOOL), "layout_sweep.py"))
layout_sweep = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(layout_sweep)

VARIANTS = ["pad0", "pad64", "shuffle1"]

# Per test: every variant's three runs, whether its spread must be marked, its
# spread and noise, and its fastest and slowest variant. Tests not named here
# read 1.0 in every run. The mark is spread > max(5%, 3 x noise); the rows sit
# just either side of both bounds.
ROWS = {
    # Equal everywhere: nothing to mark.
    "finstr": ([[1.0] * 3, [1.0] * 3, [1.0] * 3], False, 0.0, 0.0, None, None),
    # Just under and just over the 5% floor, without noise.
    "InstrQX": ([[1.0] * 3, [1.0] * 3, [1.049] * 3], False, 0.049, 0.0, "pad0", "shuffle1"),
    "InStringV": ([[1.0] * 3, [1.0] * 3, [1.051] * 3], True, 0.051, 0.0, "pad0", "shuffle1"),
    # A 10% spread against 3 x noise: noise 3.4% covers it, 3.2% does not.
    "InstrCi 1s": ([[0.983, 1.0, 1.017], [0.983, 1.0, 1.017], [1.1] * 3], False, 0.10, 0.034, "pad0", "shuffle1"),
    "InstrCi 2s": ([[0.984, 1.0, 1.016], [0.984, 1.0, 1.016], [1.1] * 3], True, 0.10, 0.032, "pad0", "shuffle1"),
    # The fastest and slowest variants are named from the variants' figures,
    # not from their order in the file.
    "InstrCi 1L": ([[1.0] * 3, [1.2] * 3, [0.9] * 3], True, 0.30, 0.0, "shuffle1", "pad64"),
    # A variant's figure is the median of its runs: one disturbed run moves
    # neither the figure nor the noise (the median over the variants).
    "InstrCi 2L": ([[1.0, 2.0, 1.0], [1.0] * 3, [1.0] * 3], False, 0.0, 0.0, None, None),
}


def passes_of(figures, strstr=100.0):
    """8 passes of a run whose tests read `figures` (test -> ratio to crt_strstr;
    1.0 for the others) in every pass, crt_strstr at `strstr` ticks."""
    return [[strstr] + [strstr * figures.get(t, 1.0) for t in layout.LABELS[1:]] for _ in range(layout.PASSES)]


def write_passes(path, runs, header=None):
    """A runs.csv as the tool writes it, from {variant: [passes of each run]}."""
    with open(path, "w", newline="") as f:
        f.write("# command: hand-made\n")
        w = csv.writer(f)
        w.writerow(header or ["variant", "run", "pass"] + layout.LABELS)
        for variant, rs in runs.items():
            for run, passes in enumerate(rs):
                for p, means in enumerate(passes):
                    w.writerow([variant, run + 1, p + 1] + means)


def write_runs(path, rows, header=None):
    """Three runs of every variant whose figures `rows` gives (ROWS' form)."""
    write_passes(path, {variant: [passes_of({t: rows[t][0][v][run] for t in rows}) for run in range(3)]
                        for v, variant in enumerate(VARIANTS)}, header)


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class FromRuns(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.runs = os.path.join(self.dir, "runs.csv")

    def table(self):
        with open(os.path.join(self.dir, "layout.csv"), newline="") as f:
            return {row["test"]: row for row in csv.DictReader(f)}

    def test_rows_marked_either_side_of_the_bounds(self):
        write_runs(self.runs, ROWS)
        result = run_tool("--from-runs", self.runs)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        table = self.table()
        printed = {line[:22].rstrip(): line for line in result.stdout.splitlines() if line[:22].rstrip() in table}
        self.assertEqual(set(table), {layout.LEVEL} | set(layout.LABELS[1:]))
        self.assertEqual(table[layout.LEVEL]["spread"], "0.0000")
        for test, (_, marked, spread, noise, fastest, slowest) in ROWS.items():
            with self.subTest(test=test):
                row = table[test]
                self.assertEqual(row["marked"], "1" if marked else "0")
                self.assertEqual("MARKED" in printed[test], marked)
                self.assertAlmostEqual(float(row["spread"]), spread, places=3)
                self.assertAlmostEqual(float(row["noise"]), noise, places=3)
                if fastest:
                    self.assertEqual((row["best"], row["worst"]), (fastest, slowest))
                    self.assertTrue(printed[test].rstrip(" MARKED").endswith(f"{fastest} / {slowest}"))
        self.assertEqual(table["InstrCi 1L"]["min"], "0.9000")
        self.assertEqual(table["InstrCi 1L"]["median"], "1.0000")
        self.assertEqual(table["InstrCi 1L"]["max"], "1.2000")
        # Noise above a third of the floor blurs the mark, and the tool says so.
        noisy = next(line for line in result.stdout.splitlines() if line.startswith("too noisy"))
        self.assertIn("InstrCi 1s 10%", noisy)
        self.assertIn("InstrCi 2s 10%", noisy)
        self.assertNotIn("InstrQX", noisy)
        unmarked = [t for t in layout.LABELS[1:] if t not in ROWS]
        self.assertTrue(all(table[t]["marked"] == "0" for t in unmarked))

    def test_no_marked_row_exits_zero(self):
        write_runs(self.runs, {t: r for t, r in ROWS.items() if not r[1]})
        result = run_tool("--from-runs", self.runs)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("MARKED", result.stdout)
        self.assertIn("too noisy", result.stdout)
        self.assertTrue(all(row["marked"] == "0" for row in self.table().values()))

    def test_states_no_goal_of_one_routine_against_another(self):
        # Every routine slower than strstr by far, evenly across the variants:
        # a layout tool has nothing to say about that.
        write_runs(self.runs, {t: ([[9.0] * 3] * 3, False, 0, 0, None, None) for t in layout.LABELS[1:]})
        result = run_tool("--from-runs", self.runs)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("FAIL", result.stdout)
        self.assertNotIn("goal", result.stdout)

    def test_the_file_read_and_its_neighbours_stay(self):
        other = os.path.join(self.dir, "earlier.csv")
        write_runs(other, ROWS)
        with open(self.runs, "w") as f:
            f.write("another run's data\n")
        run_tool("--from-runs", other)
        with open(self.runs) as f:
            self.assertEqual(f.read(), "another run's data\n")
        self.assertTrue(os.path.exists(os.path.join(self.dir, "layout.csv")))

    def test_unreadable_runs_are_refused(self):
        cases = [
            ("a test's column missing", ["variant", "run", "pass"] + layout.LABELS[:-1], None),
            ("the pass column missing", ["variant", "run"] + layout.LABELS, None),
            ("a figure that is not a number", None, "x"),
            ("a zero figure", None, "0"),
            ("a negative figure", None, "-1.0"),
            ("an infinite figure", None, "inf"),
        ]
        for name, header, bad in cases:
            with self.subTest(name):
                runs = {v: [passes_of({}) for _ in range(3)] for v in VARIANTS}
                if bad is not None:
                    runs["pad64"][1][4][1] = bad
                write_passes(self.runs, runs, header)
                result = run_tool("--from-runs", self.runs)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("layout:", result.stderr)
                self.assertNotIn("Traceback", result.stderr)
        with self.subTest("no runs"):
            write_passes(self.runs, {})
            self.assertEqual(run_tool("--from-runs", self.runs).returncode, 2)
        with self.subTest("no file"):
            result = run_tool("--from-runs", os.path.join(self.dir, "absent.csv"))
            self.assertEqual(result.returncode, 2)
            self.assertNotIn("Traceback", result.stderr)


# A noisy host, as this one was while the tool was written, in hand-made runs
# of three variants: each test's passes a little apart, and
#   - in two runs of pad64 the yardstick crt_strstr slowed in 5 of its 8
#     passes by four fifths (the old median of passes made every test of those
#     runs 45% lower at once, and pad64's median with them);
#   - in a run of shuffle1 every routine's passes slowed by a third against
#     crt_strstr's, in all 8 passes (every test of the run moved together);
#   - in a run of pad0 another program shared the core: half of the tests
#     slowed to twice their time, the others by a tenth.
# None of it is the layout's.
NOISY_HOST_SEED = 7


def noisy_host(effect=None, disturbed=True):
    """{variant: [passes]} of three runs of every variant; `effect` is
    (variant, {test: factor}) applied to every pass of every run of it;
    without `disturbed`, the passes are only a little apart."""
    rng = random.Random(NOISY_HOST_SEED)
    base = {t: 2 + i / 3 for i, t in enumerate(layout.LABELS[1:])}
    runs = {}
    for variant in VARIANTS:
        runs[variant] = []
        for run in range(3):
            passes = []
            for p in range(layout.PASSES):
                strstr = 100 * rng.uniform(0.99, 1.02)
                means = [strstr] + [100 * base[t] * rng.uniform(0.99, 1.02) for t in layout.LABELS[1:]]
                if disturbed and variant == "pad64" and run > 0 and 1 <= p <= 5:
                    means[0] *= 1.8
                if disturbed and variant == "shuffle1" and run == 2:
                    means[1:] = [m * 4 / 3 for m in means[1:]]
                if disturbed and variant == "pad0" and run == 1:
                    means = [m * (2.0 if i % 2 else 1.1) for i, m in enumerate(means)]
                if effect and variant == effect[0]:
                    means = [m * effect[1].get(t, 1.0) for t, m in zip(layout.LABELS, means)]
                passes.append([round(m) for m in means])
            runs[variant].append(passes)
    return runs


class Disturbance(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.runs = os.path.join(self.dir, "runs.csv")

    def verdict(self, runs):
        write_passes(self.runs, runs)
        result = run_tool("--from-runs", self.runs)
        with open(os.path.join(self.dir, "layout.csv"), newline="") as f:
            table = {row["test"]: row for row in csv.DictReader(f)}
        return result, {t for t, row in table.items() if row["marked"] == "1"}

    def test_a_disturbed_host_marks_nothing(self):
        result, marked = self.verdict(noisy_host())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(marked, set())
        # The shared core's run is named and left out; the runs whose tests
        # moved together are kept.
        self.assertIn("disturbed runs left out", result.stdout)
        self.assertIn("pad0 run 2 (", result.stdout)
        self.assertNotIn("pad64 run", result.stdout)
        self.assertNotIn("shuffle1 run", result.stdout)

    def test_the_old_rule_would_have_marked_it(self):
        # The same runs judged as before: median pass over crt_strstr's median,
        # the median over the runs: the disturbed yardstick moves pad64 whole.
        runs = noisy_host()
        old = {v: statistics.median(statistics.median(p[2] for p in r) / statistics.median(p[0] for p in r)
                                    for r in rs) for v, rs in runs.items()}
        self.assertGreater((max(old.values()) - min(old.values())) / statistics.median(old.values()), 0.3)

    def test_one_routine_moved_in_every_run_of_a_variant_is_marked(self):
        result, marked = self.verdict(noisy_host(("shuffle1", {"InstrQX": 1.1})))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(marked, {"InstrQX"})

    def test_every_routine_moved_in_every_run_of_a_variant_marks_the_level(self):
        result, marked = self.verdict(noisy_host(("pad0", {t: 1.1 for t in layout.LABELS[1:]})))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(marked, {layout.LEVEL})

    def test_a_yardstick_slowed_in_most_runs_of_a_variant_marks_only_the_level(self):
        # crt_strstr slowed in every pass of two runs of pad0: every test's
        # ratio to it falls by a third in those runs, yet no routine moved
        # against the others, and the table says which figure moved.
        runs = noisy_host(disturbed=False)
        for run in runs["pad0"][1:]:
            for p in run:
                p[0] = round(p[0] * 1.5)
        result, marked = self.verdict(runs)
        self.assertEqual(marked, {layout.LEVEL}, result.stdout)

    def test_a_variant_without_two_steady_runs_is_not_judged(self):
        runs = noisy_host()
        runs["pad64"][2] = [[m * (2.0 if i % 2 else 1.1) for i, m in enumerate(p)] for p in runs["pad64"][2]]
        runs["pad64"][1] = [[m * (1.0 if i % 2 else 1.5) for i, m in enumerate(p)] for p in runs["pad64"][1]]
        result, marked = self.verdict(runs)
        self.assertEqual(result.returncode, 3, result.stdout + result.stderr)
        self.assertEqual(marked, set())
        self.assertIn("cannot judge pad64", result.stdout)

    def test_a_host_that_disturbed_most_runs_marks_nothing(self):
        # A routine moved in every run of shuffle1, which alone is marked
        # (above), in 8 steady runs and 1 disturbed; more variants whose every
        # run slowed unevenly add disturbed runs. Once they outnumber the
        # steady ones, the steady runs cannot tell the move from what set
        # those runs apart; as many of each still judge.
        cases = [
            # (what, disturbed runs of each added variant, status, marked)
            ("13 disturbed, 8 steady", {"pad16": 3, "pad32": 3, "pad48": 3, "pad96": 3}, 3, set()),
            ("as many disturbed as steady", {"pad16": 3, "pad32": 3, "pad48": 1}, 1, {"InstrQX"}),
            ("one more disturbed than steady", {"pad16": 3, "pad32": 3, "pad48": 2}, 3, set()),
        ]
        for what, added, status, want in cases:
            with self.subTest(what):
                runs = noisy_host(("shuffle1", {"InstrQX": 1.1}))
                shared = [[m * (2.0 if i % 2 else 1.1) for i, m in enumerate(p)] for p in runs["pad0"][0]]
                for extra, count in added.items():
                    runs[extra] = [shared] * count
                result, marked = self.verdict(runs)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertEqual(marked, want)
                self.assertEqual("cannot judge the layout" in result.stdout, status == 3, result.stdout)

    def test_a_tests_figure_is_its_second_lowest_pass(self):
        passes = passes_of({})
        for p, factor in enumerate([3, 1.2, 2, 2, 0.9, 2, 2, 2]):
            passes[p][2] *= factor
        self.assertEqual(layout.run_figures(passes)[2], 120)


def report_text(means):
    """A report as searchbench prints it: {label: its 8 pass means}, every
    other test's passes at 100; lines end in CR LF, other lines between."""
    lines = ["searchbench"]
    for label in layout.LABELS:
        lines += [f"{m} timing {label}" for m in means.get(label, [100] * 8)]
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


class Report(unittest.TestCase):
    def test_the_pass_lines_are_read_pass_by_pass(self):
        passes = layout.parse_report(report_text({
            "crt_strstr": [200, 210, 190, 205, 195, 200, 200, 5000],
            "finstr": [-3, -1, -2, -2, -2, -1, -3, -2],  # faster than the reference loop
            "InstrQX": [10, 20, 30, 40, 50, 60, 70, 80],
        }))
        self.assertEqual(len(passes), 8)
        self.assertEqual([p[0] for p in passes], [200, 210, 190, 205, 195, 200, 200, 5000])
        self.assertEqual([p[2] for p in passes], [10, 20, 30, 40, 50, 60, 70, 80])
        self.assertTrue(all(p[3:] == [100] * (len(layout.LABELS) - 3) for p in passes))
        # A figure that is no count of ticks cannot be judged.
        with self.assertRaisesRegex(RuntimeError, "not a positive count"):
            layout.run_figures(passes)

    def test_a_report_without_every_pass_is_refused(self):
        for name, means in [("a pass missing", {"finstr": [100] * 7}), ("a pass too many", {"finstr": [100] * 9})]:
            with self.subTest(name):
                with self.assertRaisesRegex(RuntimeError, "8 pass lines"):
                    layout.parse_report(report_text(means))

    def test_a_disturbed_run_is_taken_again(self):
        # Stand-in programs print a fixed report; pad64's first run is one
        # on a shared core (half of the tests at twice their time).
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        steady = {label: [100 + 10 * i] * 8 for i, label in enumerate(layout.LABELS)}
        shared = {label: [m * (2 if i % 2 else 1) for m in steady[label]] for i, label in enumerate(layout.LABELS)}
        programs = {}
        for name, first in [("pad0", steady), ("pad64", shared)]:
            path = os.path.join(folder, name)
            for kind, means in [("first", first), ("then", steady)]:
                with open(f"{path}.{kind}", "w", newline="") as f:
                    f.write(report_text(means))
            with open(path, "w") as f:
                f.write(f"#!/bin/sh\nif [ -e '{path}.count' ]; then cat '{path}.then'; "
                        f"else touch '{path}.count'; cat '{path}.first'; fi\n")
            os.chmod(path, 0o755)
            programs[name] = path
        cpu = min(os.sched_getaffinity(0))
        with unittest.mock.patch("sys.stdout", new=io.StringIO()) as out:
            runs = layout.measure(programs, 2, [cpu])
        self.assertEqual([len(runs["pad0"]), len(runs["pad64"])], [2, 3])
        self.assertIn("pad64: 1 run(s) disturbed", out.getvalue())
        self.assertEqual(runs["pad64"][0][0][1], 220)
        judged, left_out = layout.judge(runs)
        self.assertEqual(left_out, {"pad0": [], "pad64": [(1, 1.0)]})
        self.assertEqual([len(judged["pad0"]), len(judged["pad64"])], [2, 2])


def sweep_document(cases):
    """A searchsweep JSON: {case: [cycles/call of each repetition]} or, for a
    case with a per_floor counter, {case: [(cycles/call, per_floor), ...]};
    None for a repetition that failed."""
    benchmarks = []
    for name, reps in cases.items():
        for rep in reps:
            entry = {"name": name, "run_name": name, "run_type": "iteration"}
            if rep is None:
                entry.update(error_occurred=True, error_message="wrong result")
            elif isinstance(rep, tuple):
                entry["cycles/call"], entry["per_floor"] = rep
            else:
                entry["cycles/call"] = rep
            if rep is not None:
                entry["cycles/B"] = entry["cycles/call"] / 256
            benchmarks.append(entry)
    return {"benchmarks": benchmarks}


class Sweep(unittest.TestCase):
    def test_a_case_is_its_ratio_to_the_floor_on_the_same_text(self):
        figures = layout_sweep.case_figures(sweep_document({
            "floor_strlen/absent/any/4096": [100, 110, 90],
            "floor_strlen/absent/any/256": [10, 10, 10],
            "floor_strlen/english/any/65536/all": [1000, 1000, 1000],
            "boost_bm/absent/n5/4096": [330, 900, 300],         # the lowest repetition, as the reporter
            "boost_bm/absent/n5/256": [40, 40, 40],
            "strstr/english/common/65536/all": [5000, 5000, 5000],
            "memmem/random/n5/4096": [100, 100, 100],            # no floor on that text
            "strstr/absent/n5/4096": [300, None, 300],           # failed once: no figure
            "re2/absent/n5/4096": [(330, 2.75), (300, 2.5), (900, 2.6)],  # per_floor, paired, wins
        }))
        self.assertEqual(figures["boost_bm/absent/n5/4096"], 300)
        ratios = layout_sweep.case_ratios(figures)
        self.assertEqual(set(ratios), {"boost_bm/absent/n5/4096", "boost_bm/absent/n5/256",
                                       "strstr/english/common/65536/all", "re2/absent/n5/4096"})
        for name, ratio in {"boost_bm/absent/n5/4096": 300 / 90, "boost_bm/absent/n5/256": 4.0,
                            "strstr/english/common/65536/all": 5.0, "re2/absent/n5/4096": 2.5}.items():
            self.assertAlmostEqual(ratios[name], ratio, msg=name)

    def noisy_runs(self, effect=1.0):
        """Three runs of each variant on a noisy host: in pad0's second run the
        library's vector searches and the floor slowed by a third, the rest
        not (a shared core); `effect` on boost_bm's b case in every run of pad64."""
        rng = random.Random(3)
        taken = {}
        for v in VARIANTS:
            taken[v] = []
            for run in range(3):
                figures = {"floor_strlen/t/any/1": 10 * rng.uniform(0.99, 1.01)}
                for i in range(8):
                    figures[f"boost_bm/t/n{i}/1"] = 30 * rng.uniform(0.99, 1.01)
                    figures[f"strstr/t/n{i}/1"] = 20 * rng.uniform(0.99, 1.01)
                if v == "pad0" and run == 1:
                    figures = {n: x * (4 / 3 if not n.startswith("boost") else 1) for n, x in figures.items()}
                if v == "pad64":
                    figures["boost_bm/t/n1/1"] *= effect
                taken[v].append(figures)
        return taken

    def test_a_disturbed_run_is_left_out_and_a_moved_case_is_marked(self):
        steady, left_out = layout_sweep.steady_ratios(self.noisy_runs())
        self.assertEqual([i for i, _ in left_out["pad0"]], [2])
        rows, contenders, unjudged = layout_sweep.summarise(steady)
        self.assertEqual((unjudged, [r["marked"] for r in contenders]), ([], [False, False]))
        # Without the rule the shared core's run would mark boost_bm.
        every = {v: [layout_sweep.case_ratios(r) for r in rs] for v, rs in self.noisy_runs().items()}
        every["pad0"] = every["pad0"][1:2] * 2 + every["pad0"][:1]
        self.assertTrue(any(r["marked"] for r in layout_sweep.summarise(every)[1]))

        steady, _ = layout_sweep.steady_ratios(self.noisy_runs(effect=1.18))
        rows, contenders, _ = layout_sweep.summarise(steady)
        self.assertEqual([(r["test"], r["marked"], r["worst"]) for r in contenders],
                         [("boost_bm/t/n1/1", True, "pad64"), (contenders[1]["test"], False, contenders[1]["worst"])])
        self.assertEqual(len(rows), 16)

    def test_a_host_that_disturbed_most_runs_marks_nothing(self):
        # boost_bm's case moved in every run of pad64 is marked; once the
        # shared core has slowed the vector searches in every run of the
        # other variants, the steady runs are fewer than the disturbed ones,
        # and nothing is marked.
        def verdict(taken):
            folder = tempfile.mkdtemp()
            self.addCleanup(shutil.rmtree, folder)
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = layout_sweep.report(taken, folder)
            return status, printed.getvalue()
        status, printed = verdict(self.noisy_runs(effect=1.18))
        self.assertEqual(status, 1, printed)
        taken = self.noisy_runs(effect=1.18)
        for v in VARIANTS:
            if v != "pad64":
                taken[v] = [{n: x * (1 if n.startswith("boost") else 4 / 3) for n, x in r.items()} for r in taken[v]]
        status, printed = verdict(taken)
        self.assertEqual(status, 3, printed)
        self.assertIn(layout.CANNOT_JUDGE, printed)
        self.assertNotIn("MARKED", printed)

    def test_runs_that_are_not_the_sweeps_are_refused(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        report = os.path.join(folder, "report.csv")
        write_passes(report, {v: [passes_of({})] for v in VARIANTS})
        for name, args in [("the report's runs", ["--from-runs", report]),
                           ("no such file", ["--from-runs", os.path.join(folder, "absent.csv")]),
                           ("a folder that is no build", ["--build", folder])]:
            with self.subTest(name):
                result = subprocess.run([sys.executable, layout_sweep.__file__, *args], capture_output=True, text=True)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("layout-sweep:", result.stderr)
                self.assertNotIn("Traceback", result.stderr)

    def test_a_timed_loop_off_its_line_is_found(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        # A timed function: stamp, a loop of calls counted up to the batch's,
        # stamp; on a line or 16 bytes past one.
        source = """
.text
.p2align 6
.fill {skip}, 1, 0x90
.globl _Z7RunCasev
.type _Z7RunCasev,@function
_Z7RunCasev:
  rdtsc
  xor %ecx, %ecx
  .p2align 6
.Lhead:
  call work
  add $0x1, %rcx
  cmp %rcx, %rdi
  jne .Lhead
  rdtsc
  ret
.size _Z7RunCasev, .-_Z7RunCasev
work:
  ret
"""
        found = {}
        for name, skip in [("aligned", 0), ("shifted", 16)]:
            path = os.path.join(folder, name)
            with open(path + ".s", "w") as f:
                f.write(source.format(skip=skip))
            subprocess.run(["as", "-o", path + ".o", path + ".s"], check=True)
            subprocess.run(["ld", "-o", path, "-e", "_Z7RunCasev", path + ".o"], check=True)
            found[name] = path
        self.assertEqual(layout_sweep.check_alignment([found["aligned"]]), (1, 1, []))
        with self.assertRaisesRegex(RuntimeError, "1 of 1 timed functions .* start off a 64-byte line"):
            layout_sweep.check_alignment([found["shifted"]])


# A routine that calls another object's function and reads that object's
# data: both displacements are filled in by the linker.
ROUTINE = """
.text
.globl Routine
.type Routine,@function
Routine:
  mov ${value}, %eax
  lea Data(%rip), %rdx
  call Helper
  {extra}
  ret
.size Routine, .-Routine
"""
HELPER = """
.text
.globl Helper
.type Helper,@function
Helper:
  ret
.size Helper, .-Helper
.data
.globl Data
Data:
  .quad 0
"""
PAD = ".text\n.fill 100, 1, 0xcc\n"


class CodeCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def assemble(self, name, source):
        path = os.path.join(self.dir, name)
        with open(path + ".s", "w") as f:
            f.write(source)
        subprocess.run(["as", "-o", path + ".o", path + ".s"], check=True)
        return path + ".o"

    def link(self, name, objects):
        program = os.path.join(self.dir, name)
        subprocess.run(["ld", "-o", program, "-e", "Routine"] + objects, check=True)
        return program

    def test_moved_code_passes_and_changed_code_is_rejected(self):
        routine = self.assemble("routine", ROUTINE.format(value=1, extra=""))
        helper = self.assemble("helper", HELPER)
        pad = self.assemble("pad", PAD)
        code = layout.routine_code([routine], ["Routine"])
        plain = self.link("plain", [routine, helper])
        # Routine moves and Helper does not: the call's displacement differs.
        moved = self.link("moved", [helper, pad, routine])
        raw = [layout.function_bytes(p, *layout.symbols(p)["Routine"]) for p in (plain, moved)]
        self.assertNotEqual(raw[0], raw[1], "the fixture must differ in a relocated field")
        layout.check_code(code, [plain, moved])

        variants = {
            "one changed byte": ROUTINE.format(value=2, extra=""),
            "one more instruction": ROUTINE.format(value=1, extra="nop"),
        }
        for name, source in variants.items():
            with self.subTest(name):
                changed = self.assemble(name.replace(" ", "_"), source)
                program = self.link(name.replace(" ", "_") + "_program", [helper, pad, changed])
                with self.assertRaisesRegex(RuntimeError, "Routine differs"):
                    layout.check_code(code, [plain, program])

    def test_a_routine_missing_from_a_program_is_rejected(self):
        routine = self.assemble("routine", ROUTINE.format(value=1, extra=""))
        helper = self.assemble("helper", HELPER)
        code = layout.routine_code([routine], ["Routine"])
        other = self.assemble("other", ROUTINE.format(value=1, extra="").replace("Routine", "Other"))
        program = os.path.join(self.dir, "other_program")
        subprocess.run(["ld", "-o", program, "-e", "Other", other, helper], check=True)
        with self.assertRaisesRegex(RuntimeError, "Routine is missing"):
            layout.check_code(code, [program])
        with self.assertRaisesRegex(RuntimeError, "not found in the objects"):
            layout.routine_code([helper], ["Routine"])


if __name__ == "__main__":
    unittest.main()
