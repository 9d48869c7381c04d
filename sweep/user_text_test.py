"""searchsweep on the user's own text, end to end on the real binary.

Every bad input must give a message on stderr that says what is wrong and
exit non-zero before any case runs, never crash; a context key given with
--benchmark_context that the sweep writes too is such an input. A good run on a small file
(and on one holding zero bytes) must validate every case of both kinds,
record the file and its needles in the context, and list the refused cases.

usage: user_text_test.py SEARCHSWEEP
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SWEEP = None
QUICK = ["--benchmark_min_time=0.0005", "--benchmark_repetitions=1"]


def run(args, as_nobody=False):
    command = [SWEEP] + args
    if as_nobody:
        command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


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
        self.assertEqual(result.returncode, 2, f"{args}: {result.stderr}")
        self.assertIn(message, result.stderr, args)
        self.assertEqual(result.stdout, "", f"{args}: cases ran")

    def test_bad_inputs(self):
        os.mkdir(os.path.join(self.folder, "folder"))
        empty = self.file("empty.txt", b"")
        big = os.path.join(self.folder, "big.bin")
        with open(big, "wb") as f:
            f.truncate(3 << 30)  # sparse: past the 32-bit lengths whatever the memory
        short = self.file("short.txt", b"ab")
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
            ([f"--sweep_text={self.small}", "--sweep_needle=" + "y" * 64], "the sweep takes at most 63"),
            ([f"--sweep_text={short}"], "the needle rule finds no needle"),
            (["--sweep_needle=cat"], "--sweep_needle needs --sweep_text=FILE"),
            ([f"--sweep_text={self.small}", "--sweep_set=real"], "takes no --sweep_set"),
            (["--sweep_set=bogus"], "--sweep_set takes default or real"),
            # a context key the sweep writes itself, or Google Benchmark does,
            # would leave the file with one writer's value under the other's name
            (["--benchmark_context=libc=mine", "--benchmark_filter=^plan/floor_strlen$"],
             "the context key 'libc' is written twice: 'mine' (from --benchmark_context) and 'glibc"),
            (["--benchmark_context=date=today", "--benchmark_filter=^plan/floor_strlen$"],
             "the context key 'date' is written twice"),
            ([f"--sweep_text={self.small}", "--sweep_needle=cat", "--benchmark_context=a=1,needle file/needle1=x"],
             "the context key 'needle file/needle1' is written twice"),
            (["--benchmark_context=oops"], "--benchmark_context takes KEY=VALUE pairs"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.expect_refused(args, message)

    @unittest.skipUnless(os.geteuid() != 0 or shutil.which("setpriv"), "root without setpriv reads every file")
    def test_unreadable_file(self):
        path = self.file("unreadable.txt", b"the cat sat on the mat\n")
        os.chmod(path, 0)
        self.expect_refused([f"--sweep_text={path}"], "cannot be read", as_nobody=os.geteuid() == 0)


class GoodRun(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def sweep(self, data, needles):
        path = os.path.join(self.folder, "text.bin")
        with open(path, "wb") as f:
            f.write(data)
        out = os.path.join(self.folder, "out.json")
        result = run([f"--sweep_text={path}"] + [f"--sweep_needle={n}" for n in needles] + QUICK +
                     [f"--benchmark_out={out}", "--benchmark_out_format=json"])
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, encoding="utf-8") as f:
            document = json.load(f)
        runs = document["benchmarks"]
        errors = [r["name"] for r in runs if r.get("error_occurred")]
        self.assertEqual(errors, [])
        return path, document["context"], {r["run_name"]: r for r in runs}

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

    def test_zero_bytes_refuse_zero_terminated_contenders(self):
        text = b"\x7fELF\x00\x00abcd\x00abcd\x00\x00abc"
        _, context, runs = self.sweep(text, ["abcd"])
        size = len(text)
        self.assertEqual(runs[f"memmem/file/needle1/{size}/all"]["count"], 2)
        self.assertIn("zero byte at offset 4", context[f"skipped strstr/file/needle1/{size}"])
        self.assertIn(f"skipped floor_strlen/file/any/{size}/all", context)
        self.assertNotIn(f"strstr/file/needle1/{size}", runs)


if __name__ == "__main__":
    SWEEP = sys.argv.pop(1)
    unittest.main()
