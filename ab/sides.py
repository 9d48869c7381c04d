"""The two sides of an A/B race: each a searchsweep built from one revision
(or the work tree) in a build folder of its own, with the same flags.

A revision's source is `git archive` of its commit, unpacked once into
OUT/src-COMMIT; its build is OUT/build-COMMIT (the work tree's: OUT/build-worktree,
built from the work tree as it is). Every side is configured with the same
cache variables (the release build's: g++, Release, no tests), so the two
binaries differ only by their source.
"""
import os
import shutil
import subprocess
import tarfile
import io

# The release build's settings; the tests are left out, the race needs
# searchsweep alone.
CMAKE_FLAGS = ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER=g++", "-DSEARCHBENCH_TESTS=OFF"]
TARGET = "searchsweep"
WORK_TREE = "the work tree"


class Refused(Exception):
    """Bad input (an unknown revision, a side that does not build, sides that
    do not search the same inputs): the message says which; exit status 2."""


class Side:
    """One side: its label (A or B), what it was built from (a commit or the
    work tree), and its program."""

    def __init__(self, label, origin, program):
        self.label, self.origin, self.program = label, origin, program


def resolve(repo, revision):
    """The commit a revision names in repo; Refused when it names none."""
    if not revision or revision.startswith("-"):
        raise Refused(f"{revision!r} is not a revision: give a commit, branch or tag (BASE=REV)")
    try:
        done = subprocess.run(["git", "-C", repo, "rev-parse", "--verify", "--quiet", "--end-of-options",
                               revision + "^{commit}"], capture_output=True, text=True)
    except OSError as e:
        raise Refused(f"cannot run git: {e.strerror}") from None
    if done.returncode != 0:
        raise Refused(f"unknown revision {revision!r}: no commit of that name in {repo}")
    return done.stdout.strip()


def _unpack(repo, commit, source):
    """The commit's files into source, once (a folder left half-written by an
    interrupted unpacking is written again)."""
    done_mark = os.path.join(source, ".ab-unpacked")
    if os.path.exists(done_mark):
        return
    shutil.rmtree(source, ignore_errors=True)
    os.makedirs(source)
    archive = subprocess.run(["git", "-C", repo, "archive", "--format=tar", commit], capture_output=True)
    if archive.returncode != 0:
        raise Refused(f"git archive {commit} failed: {archive.stderr.decode(errors='replace').strip()}")
    with tarfile.open(fileobj=io.BytesIO(archive.stdout)) as tar:
        tar.extractall(source, filter="data")
    open(done_mark, "w").close()


def _tail(path, lines=25):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def build(repo, out, label, revision, jobs, extra_flags=(), log=print):
    """The Side built from revision (None: the work tree); Refused when it
    does not configure or build."""
    if revision is None:
        origin, source, folder = WORK_TREE, repo, os.path.join(out, "build-worktree")
    else:
        commit = resolve(repo, revision)
        origin = commit
        source, folder = os.path.join(out, "src-" + commit), os.path.join(out, "build-" + commit)
        _unpack(repo, commit, source)
    os.makedirs(folder, exist_ok=True)
    build_log = os.path.join(folder, "ab-build.log")
    log(f"ab: building side {label} ({origin}) in {folder}")
    steps = [["cmake", "-S", source, "-B", folder, *CMAKE_FLAGS, *extra_flags],
             ["cmake", "--build", folder, "-j", str(jobs), "--target", TARGET]]
    with open(build_log, "w", encoding="utf-8") as f:
        for step in steps:
            f.write("$ " + " ".join(step) + "\n")
            f.flush()
            done = subprocess.run(step, stdout=f, stderr=subprocess.STDOUT)
            if done.returncode != 0:
                f.close()
                raise Refused(f"side {label} ({origin}) does not build: {' '.join(step[:2])} exited "
                              f"{done.returncode}; its log is {build_log}:\n{_tail(build_log)}")
    program = os.path.join(folder, TARGET)
    if not os.access(program, os.X_OK):
        raise Refused(f"side {label} ({origin}) built no {TARGET} at {program}")
    return Side(label, origin, program)


def placed(side, out):
    """The side with its program copied to OUT/side-LABEL/searchsweep, so
    that both sides run from paths of one length: the path is in every
    process's start (its arguments, its environment, the kernel's note of
    the file run), which sets where the stack lies, and a search whose
    stack lies elsewhere can take a different time."""
    folder = os.path.join(out, "side-" + side.label)
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, TARGET)
    try:
        shutil.copy2(side.program, program + ".new")
        os.replace(program + ".new", program)
    except OSError as e:
        raise Refused(f"side {side.label}: cannot copy {side.program} to {program}: {e.strerror}") from None
    return Side(side.label, side.origin, program)


def given(label, program):
    """A side run from a searchsweep already built."""
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        raise Refused(f"side {label}: {program!r} is not an executable file")
    return Side(label, "the program " + program, os.path.abspath(program))
