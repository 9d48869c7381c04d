"""Which commit each record in results/ came from, and whether the code it
times has changed since: a record older than its code describes code that
is no longer there, however well its block matches it.

SUBJECTS names, for the records whose subject is one routine or program,
the paths of that code. A record is stale when the last commit that changed
any of them is not in the record's own history (its commit, from the
record's "commit" or its context's), and unplaced when its commit is not in
this clone's history or it names none.
"""
import os
import subprocess

from records import read_json

SUBJECTS = {
    "results/worst-2027-01-03.json": ("search/pair", "sweep/inputs/WorstShapes.h", "sweep/inputs/WorstShapes.cpp"),
    "results/finder-peers-2027-01-03.json": ("search/pair", "sweep/contenders/PairBlockContenders.h"),
}


def _git(root, *args):
    return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True)


def record_commit(record):
    """The commit a JSON record names: its own "commit", else its context's; None."""
    for holder in (record, record.get("context") if isinstance(record, dict) else None):
        if isinstance(holder, dict) and isinstance(holder.get("commit"), str) and holder["commit"].strip():
            return holder["commit"].strip()
    return None


def stale_records(root, subjects=SUBJECTS):
    """A line for each record of `subjects` that is older than its code or
    cannot be placed; [] outside a git clone (nothing to hold it against)."""
    if _git(root, "rev-parse", "--git-dir").returncode != 0:
        return []
    lines = []
    for path, code in subjects.items():
        if not os.path.exists(os.path.join(root, path)):
            continue
        commit = record_commit(read_json(root, path))
        if commit is None:
            lines.append(f"{path}: names no commit: the code it describes cannot be held against it")
            continue
        changed = _git(root, "log", "-1", "--format=%h", "--", *code).stdout.strip()
        if not changed:
            continue
        placed = _git(root, "merge-base", "--is-ancestor", changed, commit)
        if placed.returncode == 1:
            lines.append(f"{path}: made at commit {commit}, before {changed} changed {', '.join(code)}: "
                         "remake it from the current code")
        elif placed.returncode != 0:
            lines.append(f"{path}: its commit {commit} is not in this clone's history")
    return lines
