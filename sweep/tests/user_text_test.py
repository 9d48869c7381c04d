"""searchsweep on the user's own text, end to end on the real binary and
through the make rule.

Every bad input must give a message on stderr that says what is wrong and
exit 2 before any case runs, never crash (a context key given with
--benchmark_context that the sweep writes too among them). A good run on a
small file (and on one holding zero bytes, and on a /proc file whose length
reads 0) must
validate every case of both kinds, record the file and its needles in the
context, and list the refused cases. A wrong result exits 1 (a memmem that
gets one needle wrong is preloaded). Through make, needles with quotes, '$'
and spaces arrive as written, and a refused run leaves the earlier files as
they were.

usage: user_text_test.py SEARCHSWEEP WRONG_MEMMEM_LIBRARY SOURCE_FOLDER
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SWEEP = WRONG_MEMMEM = SOURCE = None
QUICK = ["--benchmark_min_time=0.0005", "--benchmark_repetitions=1"]
# A few contenders only, where the run needs no more.
FEW = "--benchmark_filter=^(memmem|floor_strlen)/"
FLAGS = ["--sweep_set", "--sweep_text", "--sweep_needle", "--sweep_needle_file", "--sweep_quick", "--sweep_table",
         "--sweep_cpu", "--sweep_wait"]


def preloaded(env=None):
    """The environment with the memmem that gets "wrong answer" wrong."""
    env = dict(os.environ if env is None else env)
    env["LD_PRELOAD"] = WRONG_MEMMEM
    # A sanitized build wants its runtime first among the libraries.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return env


def run(args, as_nobody=False, env=None):
    command = [SWEEP] + args
    if as_nobody:
        command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
    return subprocess.run(command, capture_output=True, text=True, timeout=120, env=env)


class BadInput(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        os.chmod(self.folder, 0o755)
        self.small = self.file("small.txt", b"the cat sat on the mat; the end of the cat\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def expect_refused(self, args, message, as_nobody=False):
        result = run(args, as_nobody)
        shown = [a[:200] for a in args]
        self.assertEqual(result.returncode, 2, f"{shown}: {result.stderr[:2000]}")
        self.assertIn(message, result.stderr, shown)
        self.assertLess(len(result.stderr), 2000, f"{shown}: the message holds the input whole")
        self.assertEqual(result.stdout, "", f"{shown}: cases ran")

    def test_bad_inputs(self):
        os.mkdir(os.path.join(self.folder, "folder"))
        empty = self.file("empty.txt", b"")
        big = os.path.join(self.folder, "big.bin")
        with open(big, "wb") as f:
            f.truncate(3 << 30)  # sparse: past the 32-bit lengths whatever the memory
        short = self.file("short.txt", b"ab")
        zeros = self.file("zeros.bin", bytes(4096))
        punctuation = self.file("punctuation.txt", b"!?.,;:- " * 100)
        needles = self.file("needles.txt", b"cat\n" + b"y" * 64 + b"\n")
        # A needle of 407571 bytes: past what one argument may hold, so from a file.
        huge = self.file("huge.txt", b"x" * 407571 + b"\n")
        beyond = max(os.sched_getaffinity(0)) + 1
        cases = [
            ([f"--sweep_text={self.folder}/missing.txt"], "does not exist"),
            ([f"--sweep_text={self.folder}/folder"], "is a directory"),
            ([f"--sweep_text={empty}"], "is empty"),
            (["--sweep_text=/dev/null"], "not a regular file"),
            ([f"--sweep_text={big}"], "more than the sweep takes: at most"),
            (["--sweep_text="], "--sweep_text needs a file"),
            (["--sweep_text"], "--sweep_text needs a file"),
            ([f"--sweep_text={self.small}", f"--sweep_text={self.small}"], "--sweep_text takes one file; it was given 2"),
            ([f"--sweep_text={self.small}", "--sweep_needle="], "the needle is empty"),
            ([f"--sweep_text={self.small}", "--sweep_needle=cat", "--sweep_needle=" + "x" * 50],
             "--sweep_needle number 2"),
            ([f"--sweep_text={self.small}", "--sweep_needle=" + "x" * 50], "longer than the text (43 bytes)"),
            ([f"--sweep_text={short}"], "the needle rule finds no needle"),
            (["--sweep_needle=cat"], "--sweep_needle needs --sweep_text=FILE"),
            ([f"--sweep_text={self.small}", "--sweep_set=real"], "takes no --sweep_set"),
            (["--sweep_set=worst", f"--sweep_text={self.small}"], "takes no --sweep_set"),
            (["--sweep_set=bogus"], "--sweep_set takes default, real, adversaries or worst"),
            ([f"--sweep_text={zeros}"], "the text holds only zero bytes, so it has no word"),
            ([f"--sweep_text={punctuation}"], "it is all punctuation and spaces"),
            ([f"--sweep_text={self.small}", f"--sweep_needle_file={self.folder}/missing"],
             f"needle file '{self.folder}/missing' does not exist"),
            ([f"--sweep_text={self.small}", f"--sweep_needle_file={needles}"],
             f"line 2 of needle file '{needles}' ('{'y' * 64}'): the needle is 64 bytes long"),
            (["--sweep_foo=1"], "unknown flag '--sweep_foo'"),
            (["--sweep_cpu=x"], "--sweep_cpu takes a processor number, any or none"),
            ([f"--sweep_cpu={beyond}"], f"--sweep_cpu={beyond} names no processor this process may run on: it may run on"),
            # a long needle or value is cut in the message, which says how much
            ([f"--sweep_text={self.small}", f"--sweep_needle_file={huge}"],
             f"line 1 of needle file '{huge}' ('{'x' * 64}'... (407507 bytes more not shown)): the needle is 407571"),
            ([f"--sweep_text={self.small}", "--sweep_needle=" + "z" * 100000],
             f"--sweep_needle number 1 ('{'z' * 64}'... (99936 bytes more not shown)): the needle is 100000"),
            (["--sweep_set=" + "q" * 1000], "--sweep_set takes default, real, adversaries or worst, not '" + "q" * 64 + "'... (936 bytes"),
            (["--benchmark_foo=1"], "unrecognized command-line flag: --benchmark_foo"),
            # a context key the sweep writes itself, or Google Benchmark does,
            # would leave the file with one writer's value under the other's name
            (["--benchmark_context=libc=mine", "--benchmark_filter=^plan/floor_strlen$"],
             "the context key 'libc' is written twice: 'mine' (from --benchmark_context) and 'glibc"),
            (["--benchmark_context=date=today", "--benchmark_filter=^plan/floor_strlen$"],
             "the context key 'date' is written twice"),
            (["--benchmark_context=set=mine", "--sweep_set=worst", "--benchmark_filter=^floor_strlen/"],
             "the context key 'set' is written twice"),
            ([f"--sweep_text={self.small}", "--sweep_needle=cat", "--benchmark_context=a=1,needle file/needle1=x"],
             "the context key 'needle file/needle1' is written twice"),
            (["--benchmark_context=oops"], "--benchmark_context takes KEY=VALUE pairs"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.expect_refused(args, message)

    def test_filter_that_selects_no_case(self):
        # Refused before Google Benchmark opens the JSON file: an earlier one stays whole.
        out = self.file("last.json", b'{"kept": true}')
        zero = self.file("zero.txt", b"the cat\0sat on the mat")
        cases = [
            (["--benchmark_filter=no_such_case"], "--benchmark_filter='no_such_case' selects none of this set's"),
            # glibc's regcomp reads \w as a word byte; Google Benchmark's std::regex refuses it
            (["--benchmark_filter=\\w+/found"], "is not a regular expression Google Benchmark reads"),
            (["--benchmark_filter=("], "is not a regular expression Google Benchmark reads"),
            (["--benchmark_filter=-."], "selects none of this set's"),
            ([f"--sweep_text={zero}", "--sweep_needle=cat", "--benchmark_filter=^strstr/"],
             "(only cases a contract refused, which do not run)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.expect_refused(args + [f"--benchmark_out={out}"], message)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b'{"kept": true}')

    def test_help_states_the_limits(self):
        result = run(["--help"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("at most as long as FILE", " ".join(result.stdout.split()))

    @unittest.skipUnless(os.geteuid() != 0 or shutil.which("setpriv"), "root without setpriv reads every file")
    def test_unreadable_file(self):
        path = self.file("unreadable.txt", b"the cat sat on the mat\n")
        os.chmod(path, 0)
        self.expect_refused([f"--sweep_text={path}"], "cannot be read", as_nobody=os.geteuid() == 0)


class Help(unittest.TestCase):
    def test_help_lists_every_flag_and_the_exit_codes(self):
        result = run(["--help"])
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        listed = [line.split()[0].split("=")[0] for line in lines if line.startswith("  --sweep_")]
        self.assertEqual(listed, FLAGS)
        self.assertTrue(any(line.startswith("Exit status: 0 ") for line in lines), result.stdout)
        self.assertIn("2 an input was refused", result.stdout.replace("\n", " "))
        self.assertIn("--benchmark_filter", result.stdout)  # Google Benchmark's own help follows


class GoodRun(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def sweep(self, data, needles, more=(), path=None, status=0, env=None):
        if path is None:
            path = os.path.join(self.folder, "text.bin")
            with open(path, "wb") as f:
                f.write(data)
        out = os.path.join(self.folder, "out.json")
        result = run([f"--sweep_text={path}"] + [f"--sweep_needle={n}" for n in needles] + QUICK + list(more) +
                     [f"--benchmark_out={out}", "--benchmark_out_format=json"], env=env)
        self.assertEqual(result.returncode, status, result.stderr)
        self.last = result
        with open(out, encoding="utf-8") as f:
            document = json.load(f)
        runs = document["benchmarks"]
        if status == 0:
            errors = [r["name"] for r in runs if r.get("error_occurred")]
            self.assertEqual(errors, [])
        return path, document["context"], {r["run_name"]: r for r in runs}

    def test_proc_file_is_read_to_its_end(self):
        # /proc/cpuinfo's length reads 0; it holds a "processor" line per processor.
        with open("/proc/cpuinfo", "rb") as f:
            expected = f.read().count(b"processor")
        _, context, runs = self.sweep(None, ["processor"], [FEW], path="/proc/cpuinfo")
        size = int(context["text file"].split()[2])
        self.assertGreater(size, 0)
        self.assertEqual(runs[f"memmem/file/needle1/{size}/all"]["count"], expected)

    def test_repeated_needles_run_once(self):
        text = b"the cat and the dog and the cat again\n"
        _, context, runs = self.sweep(text, ["cat", "dog", "cat"], [FEW])
        self.assertIn("--sweep_needle number 3 ('cat') is the same needle as --sweep_needle number 1: it runs once",
                      self.last.stderr)
        needles = {k: v for k, v in context.items() if k.startswith("needle file/")}
        self.assertEqual(needles, {"needle file/needle1": "cat", "needle file/needle2": "dog"})
        self.assertEqual(runs[f"memmem/file/needle1/{len(text)}/all"]["count"], 2)

    def test_needle_file_lines_as_written(self):
        text = b"it's $HOME, said the \"quoted\" phrase with spaces\n"
        needles = os.path.join(self.folder, "needles.txt")
        with open(needles, "wb") as f:
            f.write(b"it's\n$HOME\n\nphrase with spaces\n\"quoted\"\n")
        _, context, runs = self.sweep(text, [], [FEW, f"--sweep_needle_file={needles}"])
        found = {k: v for k, v in context.items() if k.startswith("needle file/")}
        self.assertEqual(found, {"needle file/needle1": "it's", "needle file/needle2": "$HOME",
                                 "needle file/needle3": "phrase with spaces",
                                 "needle file/needle4": "\\x22quoted\\x22"})
        self.assertEqual([runs[f"memmem/file/needle{i}/{len(text)}"]["label"] for i in range(1, 5)],
                         ["at 0", "at 5", "at 30", "at 21"])

    def test_wrong_result_exits_1_and_says_which(self):
        text = b"here is a wrong answer among the words\n"
        _, _, runs = self.sweep(text, ["wrong answer"], [FEW], status=1, env=preloaded())
        self.assertTrue(runs[f"memmem/file/needle1/{len(text)}"]["error_occurred"])
        self.assertIn(f"FAILED memmem/file/needle1/{len(text)}: wrong result", self.last.stderr)

    def test_a_wrong_one_off_call_fails_the_case(self):
        # Right whenever it repeats the search just made, wrong right after
        # another needle's search: the batches pass, the one-off calls fail.
        text = b"here the one-off wrong needle sits among the words\n"
        _, _, runs = self.sweep(text, ["one-off wrong"], [FEW], status=1, env=preloaded())
        self.assertTrue(runs[f"memmem/file/needle1/{len(text)}"]["error_occurred"])
        self.assertIn(f"FAILED memmem/file/needle1/{len(text)}: wrong result in a one-off call", self.last.stderr)

    def test_console_shows_progress_not_every_case(self):
        text = b"the cat sat on the mat; the end of the cat\n"
        self.sweep(text, ["cat"], ["--benchmark_repetitions=2"])
        self.assertEqual(self.last.stdout, "")  # the JSON has the cases
        lines = self.last.stderr.splitlines()
        done = [line for line in lines if " cases done in " in line]
        self.assertEqual(len(done), 1, self.last.stderr)
        cases = int(done[0].split()[1])
        self.assertGreater(cases, 20)
        self.assertLess(len(lines), 100)
        # With --sweep_table (or without a JSON file) the table is there too.
        self.sweep(text, ["cat"], ["--sweep_table", FEW])
        self.assertIn(f"memmem/file/needle1/{len(text)}/all", self.last.stdout)

    def test_small_file_both_kinds_validated(self):
        text = b"the cat sat on the mat; the end of the cat. The Cat\n"
        path, context, runs = self.sweep(text, ["cat", "the "])
        self.assertTrue(context["text file"].startswith(f"file {path} {len(text)} bytes; sha256 "))
        self.assertEqual(context["needle file/needle1"], "cat")
        self.assertEqual(context["needle file/needle2"], "the ")
        size = len(text)
        self.assertEqual(runs[f"memmem/file/needle1/{size}/all"]["count"], 2)
        self.assertEqual(runs[f"strcasestr/file/needle1uc/{size}/all"]["count"], 3)
        self.assertEqual(runs[f"finstr/file/needle2/{size}"]["label"], "at 0")
        self.assertIn(f"floor_strlen/file/any/{size}/all", runs)
        self.assertIn(f"skipped InStringV/file/needle1/{size}/all", context)
        # nothing but the file: no synthetic or real text, no plan
        self.assertTrue(all(name.split("/")[1] == "file" for name in runs), list(runs))

    def test_needle_past_a_librarys_limit_refuses_that_contender_only(self):
        # A 20000-byte needle, the text's own last bytes: past Hyperscan's
        # pattern length limit, within every other contender's.
        words = b"".join(b"line %06d of a long log\n" % i for i in range(2000))
        needle = words[-20000:].decode()
        _, context, runs = self.sweep(words, [needle])
        size = len(words)
        self.assertIn("the library refuses this 20000-byte needle: hs_compile_lit:",
                      context.get(f"skipped hyperscan/file/needle1/{size}", ""))
        self.assertEqual(runs[f"memmem/file/needle1/{size}"]["label"], f"at {size - 20000}")
        self.assertEqual(runs[f"finstr/file/needle1/{size}/all"]["count"], 1)
        self.assertTrue(context["needle file/needle1"].startswith("g log\\x0aline 001231 of a long log"))

    def test_rule_says_why_it_gives_no_long_phrase(self):
        # Words enough for every needle but the 1024-byte phrase: the text
        # is too short for 1024 bytes after a word start in its final eighth.
        text = b"".join(b"word%04d " % i for i in range(300))
        _, context, _ = self.sweep(text, [], [FEW])
        reason = f"no word starts in the final eighth (from byte {len(text) - len(text) // 8}) with 1024 bytes"
        self.assertIn(f"the needle rule gives no needle 'p1024' for this file: {reason}", self.last.stderr)
        self.assertTrue(context["no needle file/p1024"].startswith(reason), context)
        self.assertIn("needle file/p42", context)

    def test_zero_bytes_refuse_zero_terminated_contenders(self):
        text = b"\x7fELF\x00\x00abcd\x00abcd\x00\x00abc"
        _, context, runs = self.sweep(text, ["abcd"])
        size = len(text)
        self.assertEqual(runs[f"memmem/file/needle1/{size}/all"]["count"], 2)
        self.assertIn("zero byte at offset 4", context[f"skipped strstr/file/needle1/{size}"])
        self.assertIn(f"skipped floor_strlen/file/any/{size}/all", context)
        self.assertNotIn(f"strstr/file/needle1/{size}", runs)


class MakeRule(unittest.TestCase):
    """make sweep SWEEP_TEXT=... with this build's searchsweep (SEARCHSWEEP),
    its files in a folder of the test's own (SWEEP_OUT)."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.text = os.path.join(self.folder, "text.txt")
        with open(self.text, "wb") as f:
            f.write(b"it's $HOME, a phrase with spaces and a wrong answer; it's $HOME again\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def make(self, *variables, program=None, out=None, text=None, target="sweep"):
        env = dict(os.environ)
        for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
            env.pop(name, None)
        command = ["make", "-s", "-C", SOURCE, target, f"SEARCHSWEEP={program or SWEEP}",
                   f"SWEEP_OUT={out or self.folder}", f"SWEEP_TEXT={text or self.text}",
                   f"SWEEP_FLAGS={FEW} --benchmark_repetitions=2", "SWEEP_QUICK=1"] + list(variables)
        return subprocess.run(command, capture_output=True, text=True, timeout=300, env=env)

    def out(self, name):
        return os.path.join(self.folder, name)

    def context(self):
        with open(self.out("sweep-file.json"), encoding="utf-8") as f:
            return json.load(f)["context"]

    def test_needles_as_written_and_a_refused_run_leaves_the_files(self):
        needles = os.path.join(self.folder, "needles.txt")
        with open(needles, "wb") as f:
            f.write(b"a phrase with spaces\n")
        result = self.make("SWEEP_NEEDLES=it's $HOME", f"SWEEP_NEEDLE_FILE={needles}")
        self.assertEqual(result.returncode, 0, result.stderr)
        context = self.context()
        self.assertEqual({k: v for k, v in context.items() if k.startswith("needle file/")},
                         {"needle file/needle1": "it's", "needle file/needle2": "$HOME",
                          "needle file/needle3": "a phrase with spaces"})
        # The quick run's shorter repetitions, as it ran them: the command
        # line set their count (2), not their minimum time.
        self.assertEqual(context["quick"], "--sweep_quick: benchmark_repetitions=3 benchmark_min_time=0.001 unless "
                                           "the command line set them")
        first = {}
        for name in ("sweep-file.json", "sweep-file.md"):
            with open(self.out(name), "rb") as f:
                first[name] = f.read()

        # Refused (a needle file that does not exist): every file as it was,
        # no previous JSON made of the last one, nothing half-written left.
        result = self.make(f"SWEEP_NEEDLE_FILE={self.folder}/missing")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Error 2", result.stderr)
        self.assertIn("does not exist", result.stderr)
        for name, data in first.items():
            with open(self.out(name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertEqual(sorted(n for n in os.listdir(self.folder) if ".json" in n), ["sweep-file.json"])

        # The next good run keeps the last one as the previous.
        result = self.make("SWEEP_NEEDLES=it's")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.out("sweep-file.prev.json"), "rb") as f:
            self.assertEqual(f.read(), first["sweep-file.json"])

    def test_failed_case_exits_1_with_its_summary(self):
        needles = os.path.join(self.folder, "needles.txt")
        with open(needles, "wb") as f:
            f.write(b"wrong answer\n")
        # searchsweep alone gets the preloaded memmem, through a wrapper:
        # make, the shell and python keep the C library's.
        wrapper = os.path.join(self.folder, "searchsweep-wrong")
        with open(wrapper, "w", encoding="utf-8") as f:
            env = preloaded({})
            f.write(f"#!/bin/sh\nexec env 'LD_PRELOAD={env['LD_PRELOAD']}' 'ASAN_OPTIONS={env['ASAN_OPTIONS']}' "
                    f"'{SWEEP}' \"$@\"\n")
        os.chmod(wrapper, 0o755)
        result = self.make(f"SWEEP_NEEDLE_FILE={needles}", program=wrapper)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Error 1", result.stderr)
        with open(self.out("sweep-file.md"), encoding="utf-8") as f:
            summary = f.read()
        self.assertIn("Failed cases:", summary)
        self.assertIn("memmem/file/needle1/", summary)

    def test_user_text_reaches_the_program_byte_for_byte(self):
        # Strings make or the shell would expand, in every variable: the
        # folder (SWEEP_OUT), the file (SWEEP_TEXT), the needle file and the
        # program (SEARCHSWEEP) live under a name made of them, the needles
        # and a flag's value are made of them. The needles through make must
        # be the needles given to searchsweep directly, and nothing may run.
        pwned = [os.path.join(SOURCE, "sweep-pwned"), os.path.join(self.folder, "sweep-pwned")]
        hostile = ["$(shell touch sweep-pwned)", "$(foo", "$(error boom)", "${HOME}", "$$", "$HOME", "a\\b",
                   "\\", "\"q\"", "'q'", "`touch sweep-pwned`", "$(touch sweep-pwned)", "*", "%", "#", ";", "|"]
        folder = os.path.join(self.folder, " ".join(hostile))
        os.mkdir(folder)
        text = os.path.join(folder, "text $(x) ${y} $$.txt")
        with open(text, "wb") as f:
            f.write(b"a $(foo) ${HOME} $$ it's a\\b and \"q\" again; " * 4 + b"\n")
        needle_file = os.path.join(folder, "needles $(x).txt")
        with open(needle_file, "wb") as f:
            f.write(b"$(shell touch sweep-pwned) ${HOME}\n")
        program = os.path.join(folder, "searchsweep $(x) ${y}")
        os.symlink(SWEEP, program)
        # A variable the makefile does not know, too: make would expand it
        # to export it to the recipes.
        result = self.make("SWEEP_NEEDLES=" + " ".join(hostile), f"SWEEP_NEEDLE_FILE={needle_file}",
                           "UNKNOWN=$(shell touch sweep-pwned)",
                           f"SWEEP_FLAGS={FEW} --benchmark_repetitions=2 --benchmark_context=mark=$(shell%touch%x)$$*",
                           program=program, out=folder, text=text)
        self.assertEqual(result.returncode, 0, result.stderr)
        for path in pwned:
            self.assertFalse(os.path.exists(path), "a needle ran")
        with open(os.path.join(folder, "sweep-file.json"), encoding="utf-8") as f:
            through_make = json.load(f)["context"]
        # SWEEP_NEEDLES gives one needle per word.
        direct = run([f"--sweep_text={text}"] + [f"--sweep_needle={n}" for n in " ".join(hostile).split()] +
                     [f"--sweep_needle_file={needle_file}", FEW] + QUICK +
                     [f"--benchmark_out={self.folder}/direct.json", "--benchmark_out_format=json"])
        self.assertEqual(direct.returncode, 0, direct.stderr)
        with open(f"{self.folder}/direct.json", encoding="utf-8") as f:
            expected = json.load(f)["context"]
        for key in [k for k in expected if k.startswith("needle file/")] + ["text file"]:
            self.assertEqual(through_make.get(key), expected[key], key)
        self.assertEqual(through_make["mark"], "$(shell%touch%x)$$*")
        self.assertTrue(os.path.exists(os.path.join(folder, "sweep-file.md")))

    def test_empty_text_is_refused(self):
        result = self.make("SWEEP_TEXT=")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("SWEEP_TEXT is empty: give it a file", result.stderr)
        self.assertEqual(os.listdir(self.folder), ["text.txt"])

    def test_compare_takes_its_files_as_written(self):
        result = self.make("OLD=$(shell touch sweep-pwned)", f"NEW={self.folder}/$$x", target="sweep-compare")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("cannot read $(shell touch sweep-pwned)", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(SOURCE, "sweep-pwned")))

    def test_a_stopped_run_leaves_no_part_of_a_file(self):
        # A stand-in for searchsweep that opens its JSON file, as Google
        # Benchmark does when the cases start, and runs until it is stopped.
        program = os.path.join(self.folder, "searchsweep-slow")
        with open(program, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do case "$a" in --benchmark_out=*) : > "${a#--benchmark_out=}";; esac; '
                    'done\nexec sleep 60\n')
        os.chmod(program, 0o755)
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=stop.name):
                env = dict(os.environ)
                for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
                    env.pop(name, None)
                make = subprocess.Popen(["make", "-s", "-C", SOURCE, "sweep", f"SEARCHSWEEP={program}",
                                         f"SWEEP_OUT={self.folder}", f"SWEEP_TEXT={self.text}"],
                                        start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=env)
                partial = self.out("sweep-file.json.new")
                for _ in range(600):
                    if os.path.exists(partial):
                        break
                    time.sleep(0.05)
                self.assertTrue(os.path.exists(partial), "the run never started")
                os.killpg(make.pid, stop)  # as Ctrl-C stops the terminal's whole job
                make.wait(timeout=60)
                self.assertNotEqual(make.returncode, 0)
                self.assertEqual(sorted(n for n in os.listdir(self.folder) if n.startswith("sweep")), [])

    def test_quick_takes_1_or_0(self):
        result = self.make("SWEEP_QUICK=maybe")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("SWEEP_QUICK takes 1 (quick figures) or 0, not 'maybe'", result.stderr)


if __name__ == "__main__":
    SWEEP, WRONG_MEMMEM, SOURCE = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
