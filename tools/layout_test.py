#!/usr/bin/env python3
"""Tests of tools/layout.py: the spread table and its marks, read back from a
hand-made runs.csv with --from-runs; the report's pass lines read into each
test's figure, and the runs' ratios to crt_strstr, from stand-in programs
that print a fixed report; and the check that a routine's machine code is the
same in every variant, shown a variant with one changed byte.

    python3 tools/layout_test.py        (CTest runs it in every preset)
"""
import csv
import importlib.util
import io
import os
import shutil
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


def write_runs(path, rows, header=None):
    """A runs.csv as the tool writes it: one line per variant and run."""
    tests = layout.LABELS[1:]
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(header or ["variant", "run"] + tests)
        for v, variant in enumerate(VARIANTS):
            for run in range(3):
                w.writerow([variant, run + 1] + [rows[t][0][v][run] if t in rows else 1.0 for t in tests])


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
        self.assertEqual(set(table), set(layout.LABELS[1:]))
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
        tests = layout.LABELS[1:]
        cases = [
            ("a test's column missing", ["variant", "run"] + tests[:-1], None),
            ("a figure that is not a number", None, "x"),
            ("a zero figure", None, "0"),
            ("a negative figure", None, "-1.0"),
            ("an infinite figure", None, "inf"),
        ]
        for name, header, bad in cases:
            with self.subTest(name):
                rows = dict(ROWS)
                if bad is not None:
                    rows["finstr"] = ([[1.0, bad, 1.0], [1.0] * 3, [1.0] * 3],) + ROWS["finstr"][1:]
                write_runs(self.runs, rows, header)
                result = run_tool("--from-runs", self.runs)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("layout:", result.stderr)
                self.assertNotIn("Traceback", result.stderr)
        with self.subTest("no runs"):
            with open(self.runs, "w") as f:
                f.write(",".join(["variant", "run"] + tests) + "\n")
            self.assertEqual(run_tool("--from-runs", self.runs).returncode, 2)
        with self.subTest("no file"):
            result = run_tool("--from-runs", os.path.join(self.dir, "absent.csv"))
            self.assertEqual(result.returncode, 2)
            self.assertNotIn("Traceback", result.stderr)


def report_text(means):
    """A report as searchbench prints it: {label: its 8 pass means}, every
    other test's passes at 100; lines end in CR LF, other lines between."""
    lines = ["searchbench"]
    for label in layout.LABELS:
        lines += [f"{m} timing {label}" for m in means.get(label, [100] * 8)]
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


class Report(unittest.TestCase):
    def test_a_tests_figure_is_the_median_of_its_passes(self):
        medians = layout.parse_report(report_text({
            "crt_strstr": [200, 210, 190, 205, 195, 200, 200, 5000],  # one pass disturbed
            "finstr": [-3, -1, -2, -2, -2, -1, -3, -2],                # faster than the reference loop
            "InstrQX": [10, 20, 30, 40, 50, 60, 70, 80],
        }))
        self.assertEqual(medians[:3], [200, -2, 45])
        self.assertEqual(medians[3:], [100] * (len(layout.LABELS) - 3))

    def test_a_report_without_every_pass_is_refused(self):
        for name, means in [("a pass missing", {"finstr": [100] * 7}), ("a pass too many", {"finstr": [100] * 9})]:
            with self.subTest(name):
                with self.assertRaisesRegex(RuntimeError, "8 pass lines"):
                    layout.parse_report(report_text(means))

    def test_runs_are_ratios_to_crt_strstr_in_the_same_run(self):
        # Each stand-in program prints a report of its own: a test's ratio is
        # its median over crt_strstr's in that report.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        programs = {}
        for name, strstr, finstr in [("pad0", 200, 100), ("pad64", 400, 100)]:
            path = os.path.join(folder, name)
            with open(os.path.join(folder, name + ".txt"), "w", newline="") as f:
                f.write(report_text({"crt_strstr": [strstr] * 8, "finstr": [finstr] * 8}))
            with open(path, "w") as f:
                f.write(f"#!/bin/sh\ncat '{path}.txt'\n")
            os.chmod(path, 0o755)
            programs[name] = path
        cpu = min(os.sched_getaffinity(0))
        with unittest.mock.patch("sys.stdout", new=io.StringIO()):
            ratios = layout.measure(programs, 2, [cpu])
        self.assertEqual(set(ratios), {"pad0", "pad64"})
        for name, finstr in [("pad0", 0.5), ("pad64", 0.25)]:
            with self.subTest(name):
                self.assertEqual(len(ratios[name]), 2)
                for run in ratios[name]:
                    self.assertEqual(run[:2], [1.0, finstr])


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
