"""Tests of the A/B race: its statistic on scripted rounds, the input it
refuses (exit 2), a side's failed run (exit 3), and with a built searchsweep
(AB_SEARCHSWEEP) an A/A race of two cases end to end."""
import contextlib
import io
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ab  # noqa: E402
import stats  # noqa: E402

RECORDED = os.path.join(os.path.dirname(HERE), "sweep", "reporter", "testdata", "recorded.json")
RECORDED_SHA = "5753ed2d559d89fed94ed8a9c0773513fb9aa36152c8e74f9d67ca7ee04f1495"
# A round's small scatter, the same on every case: no two rounds alike.
JITTER = [1.000, 1.004, 0.997, 1.002, 0.999, 1.003, 0.996, 1.001, 0.998]


def scripted(b_factor=lambda r: 1.0, both=lambda r: 1.0, rounds=9, cases=("x/found/n16/4096", "x/found/n16/65536")):
    """{case: [(a, b)]}: A's figure 100 with the round's scatter, times
    both(r) on each side; B's times b_factor(r) besides."""
    out = {}
    for i, case in enumerate(cases):
        out[case] = []
        for r in range(rounds):
            a = 100.0 * (i + 1) * JITTER[r % len(JITTER)] * both(r)
            b = 100.0 * (i + 1) * JITTER[(r + 3) % len(JITTER)] * both(r) * b_factor(r)
            out[case].append((a, b))
    return out


class Statistic(unittest.TestCase):
    def test_verdicts_on_scripted_rounds(self):
        table = [
            # what, B's factor by round, both sides' factor by round, rounds, verdict
            ("no change", lambda r: 1.0, lambda r: 1.0, 9, stats.SAME),
            ("a slowdown of both sides in two rounds cancels", lambda r: 1.0, lambda r: 1.6 if r in (2, 5) else 1.0, 9,
             stats.SAME),
            ("5% slower on B alone is found", lambda r: 1.05, lambda r: 1.0, 9, stats.SLOWER),
            ("5% faster on B alone is found", lambda r: 0.95, lambda r: 1.0, 9, stats.FASTER),
            ("one disturbed round of B makes no verdict", lambda r: 1.5 if r == 4 else 1.0, lambda r: 1.0, 9, stats.SAME),
            ("a change under the threshold is no change", lambda r: 1.015, lambda r: 1.0, 9, stats.SAME),
            ("a change the pairs' scatter could give is no change",
             lambda r: 1.05 * (0.9 if r % 3 == 0 else 1.0), lambda r: 1.0, 9, stats.SAME),
            ("too few rounds for the interval: no verdict", lambda r: 1.2, lambda r: 1.0, 4, stats.SAME),
            ("five rounds are enough", lambda r: 1.05, lambda r: 1.0, 5, stats.SLOWER),
        ]
        for what, b_factor, both, rounds, expected in table:
            with self.subTest(what):
                pairs = scripted(b_factor, both, rounds)
                cases, contenders = stats.judge_all(pairs, {c: "x" for c in pairs})
                self.assertEqual({c["verdict"] for c in cases.values()}, {expected})
                self.assertEqual(contenders["x"]["verdict"], expected)

    def test_a_slowdown_in_one_contender_leaves_the_other(self):
        pairs = scripted(cases=("slow/found/n16/4096",))
        pairs.update(scripted(lambda r: 1.05, cases=("slow/found/n16/65536",)))
        pairs = {"slow/a": pairs["slow/found/n16/4096"], "slow/b": pairs["slow/found/n16/65536"]}
        pairs["same/a"] = scripted()["x/found/n16/4096"]
        owner = {"slow/a": "slow", "slow/b": "slow", "same/a": "same"}
        cases, contenders = stats.judge_all(pairs, owner)
        self.assertEqual(contenders["slow"]["moved"], {stats.SLOWER: ["slow/b"], stats.FASTER: []})
        self.assertEqual(contenders["same"]["verdict"], stats.SAME)
        self.assertAlmostEqual(contenders["slow"]["median"], 1.05 ** 0.5, delta=0.005)

    def test_the_interval_is_the_order_statistics_of_the_median(self):
        for n, k in ((5, 1), (8, 2), (9, 2), (11, 3)):
            with self.subTest(rounds=n):
                low, high, coverage = stats.median_interval(range(n), confidence=0.9)
                self.assertEqual((low, high), (k - 1, n - k))
                self.assertGreaterEqual(coverage, 0.9)

    def test_figures_it_cannot_judge(self):
        for pairs in ({}, {"a": [(100, 0)]}, {"a": [(100, 100)], "b": [(100, 100), (100, 100)]},
                      {"a": [(float("nan"), 100)]}):
            with self.subTest(pairs=pairs), self.assertRaises(stats.StatsError):
                stats.judge_all(pairs, {c: c for c in pairs})


def fake_program(folder, name, fixture, status=0, listing="memmem/file/needle1/42"):
    """A stand-in searchsweep that writes fixture as its JSON and exits
    status, and lists the cases named in listing."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --benchmark_out=*) cp '%s' \"${a#--benchmark_out=}\";; "
                "--benchmark_list_tests=true) echo '%s'; exit 0;; esac; done\nexit %d\n" % (fixture, listing, status))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def run_ab(args):
    err, out = io.StringIO(), io.StringIO()
    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
        status = ab.main(args)
    return status, err.getvalue(), out.getvalue()


def git(repo, *args):
    subprocess.run(["git", "-C", repo, "-c", "user.name=ab", "-c", "user.email=ab@localhost", *args], check=True,
                   capture_output=True)


class Refused(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="ab_test.")
        self.addCleanup(shutil.rmtree, self.tmp)

    def variant(self, name, old, new):
        """A stand-in searchsweep whose record is the fixture's with old
        written as new."""
        path = os.path.join(self.tmp, name + ".json")
        with open(RECORDED, encoding="utf-8") as f, open(path, "w", encoding="utf-8") as g:
            text = f.read()
            self.assertIn(old, text)
            g.write(text.replace(old, new))
        return fake_program(self.tmp, name, path)

    def test_bad_input_exits_2_with_a_message(self):
        repo = os.path.join(self.tmp, "repo")
        os.makedirs(repo)
        git(repo, "init", "-q")
        with open(os.path.join(repo, "CMakeLists.txt"), "w") as f:
            f.write('cmake_minimum_required(VERSION 3.25)\nproject(broken CXX)\nmessage(FATAL_ERROR "broken")\n')
        git(repo, "add", ".")
        git(repo, "commit", "-q", "-m", "broken")
        same = fake_program(self.tmp, "same", RECORDED)
        text_differs = self.variant("text", f'"sha256": "{RECORDED_SHA}"', '"sha256": "' + "0" * 64 + '"')
        needle_differs = self.variant("needle", '"needle_hex": "74776f"', '"needle_hex": "74776e"')
        answer_differs = self.variant("answer", '"answer": 5,', '"answer": 6,')
        common = ["--repo", repo, "--out", os.path.join(self.tmp, "out"), "--rounds", "5"]
        other_list = fake_program(self.tmp, "other_list", RECORDED, listing="memmem/file/needle2/42")
        table = [
            ("sides that list different cases", ["--a-program", same, "--b-program", other_list],
             "only A: memmem/file/needle1/42; only B: memmem/file/needle2/42"),
            ("an unknown revision", ["--base", "no-such-revision"], "unknown revision 'no-such-revision'"),
            ("an unknown new revision", ["--base", "HEAD", "--new", "nope"], "unknown revision 'nope'"),
            ("an option as revision", ["--base=--all"], "is not a revision"),
            ("no base", [], "no base revision"),
            ("a side that does not build", ["--base", "HEAD"], "side A"),
            ("sides whose texts differ", ["--a-program", same, "--b-program", text_differs], "the text file differs"),
            ("sides whose needles differ", ["--a-program", same, "--b-program", needle_differs],
             "its needle_bytes differs"),
            ("sides whose answers differ", ["--a-program", same, "--b-program", answer_differs], "its answer differs"),
            ("a side that is no program", ["--a-program", same, "--b-program", self.tmp], "not an executable"),
            ("one side given", ["--a-program", same], "give both"),
        ]
        for what, args, message in table:
            with self.subTest(what):
                status, err, _ = run_ab(common + args)
                self.assertEqual(status, ab.EXIT_REFUSED, err)
                self.assertIn(message, err)
        self.assertIn("does not build", run_ab(common + ["--base", "HEAD"])[1])

    def test_a_side_that_fails_a_case_fails_the_race(self):
        same = fake_program(self.tmp, "same", RECORDED)
        wrong = fake_program(self.tmp, "wrong", RECORDED, status=1)
        status, err, _ = run_ab(["--out", os.path.join(self.tmp, "out"), "--rounds", "5", "--a-program", same,
                                 "--b-program", wrong])
        self.assertEqual(status, ab.EXIT_FAILED, err)
        self.assertIn("side B's run failed", err)
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "out", "ab.md")))

    def test_the_sides_take_turns_first_from_paths_of_one_length(self):
        calls = os.path.join(self.tmp, "calls")
        programs = []
        # B's build has the quick mode and the waiting cap, A's predates both.
        for label, name, help_text in (("A", "a", "--sweep_cpu=N"),
                                       ("B", "a-longer-name", "--sweep_quick --sweep_wait=SECONDS")):
            path = os.path.join(self.tmp, name)
            with open(path, "w") as f:
                f.write(f"#!/bin/sh\nprintf '%s %s %s\\n' {label} \"$0\" \"$*\" >> '{calls}'\n"
                        f"[ \"$1\" = --help ] && echo '  {help_text}' && exit 0\n"
                        f"exec '{fake_program(self.tmp, label + '.real', RECORDED)}' \"$@\"\n")
            os.chmod(path, 0o755)
            programs.append(path)
        status, err, _ = run_ab(["--out", os.path.join(self.tmp, "out"), "--rounds", "5", "--a-program", programs[0],
                                 "--b-program", programs[1]])
        self.assertEqual(status, ab.EXIT_SUCCESS, err)
        with open(calls) as f:
            runs = [line.split(" ", 2) for line in f.read().splitlines()]
        # Each side lists its cases and shows its help, then the five rounds.
        self.assertEqual("".join(label for label, _, _ in runs), "AB" + "AB" + "ABBAABBAAB")
        self.assertEqual({len(path) for _, path, _ in runs}, {len(runs[0][1])})
        # Each round's run is one short repetition, and waits a short time
        # only where the build can be told to.
        for label, _, args in runs[4:]:
            self.assertIn("--sweep_quick --benchmark_repetitions=1" if label == "B" else
                          "--benchmark_min_time=" + ab.QUICK_MIN_TIME + " --benchmark_repetitions=1", args)
            self.assertEqual("--sweep_wait=" + ab.ROUND_WAIT in args, label == "B", args)

    def test_a_side_whose_cases_change_between_rounds_fails_the_race(self):
        same = fake_program(self.tmp, "same", RECORDED)
        later = fake_program(self.tmp, "later", os.path.join(os.path.dirname(RECORDED), "recorded_plan.json"))
        changing = os.path.join(self.tmp, "changing")
        with open(changing, "w") as f:
            f.write(f"#!/bin/sh\nif [ -e '{self.tmp}/ran' ]; then exec '{later}' \"$@\"; fi\n"
                    f"case \"$*\" in *--benchmark_out=*) touch '{self.tmp}/ran';; esac\nexec '{same}' \"$@\"\n")
        os.chmod(changing, 0o755)
        status, err, _ = run_ab(["--out", os.path.join(self.tmp, "out"), "--rounds", "5", "--a-program", same,
                                 "--b-program", changing])
        self.assertEqual(status, ab.EXIT_FAILED, err)
        self.assertIn("round 2: side B ran other cases than in the first round", err)

    def test_a_side_without_the_figure_raced_is_refused(self):
        older = fake_program(self.tmp, "older", os.path.join(os.path.dirname(RECORDED), "old.json"))
        common = ["--out", os.path.join(self.tmp, "out"), "--rounds", "5", "--a-program", older, "--b-program", older]
        status, err, _ = run_ab(common)
        self.assertEqual(status, ab.EXIT_REFUSED, err)
        self.assertIn("side A's runs have no one-off figure (a build that predates it): race by the figure both "
                      "have, --figure=repeated", err)
        self.assertEqual(run_ab(common + ["--figure", "repeated"])[0], ab.EXIT_SUCCESS)

    def test_the_quick_minimum_time_is_the_sweeps(self):
        with open(os.path.join(os.path.dirname(HERE), "sweep", "run", "Flags.h"), encoding="utf-8") as f:
            self.assertIn(f'QuickMinTime = "{ab.QUICK_MIN_TIME}";', f.read())

    def test_the_same_figures_race_to_no_change(self):
        same = fake_program(self.tmp, "same", RECORDED)
        out = os.path.join(self.tmp, "out")
        status, err, text = run_ab(["--out", out, "--rounds", "5", "--a-program", same, "--b-program", same])
        self.assertEqual(status, ab.EXIT_SUCCESS, err)
        self.assertIn("0 slower, 0 faster", text)
        with open(os.path.join(out, "ab.md"), encoding="utf-8") as f:
            self.assertIn("memmem/file/needle2/42", f.read())


@unittest.skipUnless(os.environ.get("AB_SEARCHSWEEP"), "AB_SEARCHSWEEP: a built searchsweep")
class EndToEnd(unittest.TestCase):
    def test_a_build_against_itself(self):
        program = os.environ["AB_SEARCHSWEEP"]
        out = tempfile.mkdtemp(prefix="ab_test.")
        self.addCleanup(shutil.rmtree, out)
        # A threshold no host's scatter reaches on two pairs of 1 ms runs: the
        # test is of the race's way through, not of the host's quiet.
        status, err, text = run_ab(["--out", out, "--rounds", "5", "--threshold", "50", "--a-program", program,
                                    "--b-program", program, "--", "--benchmark_filter=^(memmem|strstr)/found/n16/4096$"])
        self.assertEqual(status, ab.EXIT_SUCCESS, err)
        self.assertIn("0 slower, 0 faster, 2 no change of 2 cases", text)
        self.assertEqual(err.count("ab: round "), 5)

    @unittest.skipUnless(os.environ.get("AB_SLOW_MEMMEM"), "AB_SLOW_MEMMEM: the slower memmem to preload")
    def test_a_planted_slowdown_in_one_contender(self):
        program = os.environ["AB_SEARCHSWEEP"]
        out = tempfile.mkdtemp(prefix="ab_test.")
        self.addCleanup(shutil.rmtree, out)
        slower = os.path.join(out, "slower")
        with open(slower, "w") as f:
            f.write("#!/bin/sh\nexec env 'LD_PRELOAD=%s' AB_SLOW_PERCENT=100 "
                    "'ASAN_OPTIONS=verify_asan_link_order=0' '%s' \"$@\"\n" % (os.environ["AB_SLOW_MEMMEM"], program))
        os.chmod(slower, 0o755)
        # Twice the work in memmem against a threshold of 15%, over nine rounds so
        # that the interval leaves out a round disturbed on either side: found on
        # any host.
        status, err, text = run_ab(["--out", out, "--rounds", "9", "--threshold", "15", "--figure", "repeated",
                                    "--fail-on", "contender", "--a-program", program, "--b-program", slower, "--",
                                    "--benchmark_filter=^(memmem|strstr)/found/n16/65536$"])
        self.assertEqual(status, ab.EXIT_SLOWER, err + text)
        self.assertRegex(text, r"\| memmem \| 1 \| [^|]+ \| [^|]+ \| slower \| 1 \| 0 \|")
        self.assertRegex(text, r"\| strstr \| 1 \| [^|]+ \| [^|]+ \| no change \| 0 \| 0 \|")


if __name__ == "__main__":
    unittest.main()
