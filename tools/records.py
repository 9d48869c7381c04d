"""Reading the records in results/ for the docs' figures: JSON records and
the CSV records whose '#' lines at the top say how they were made."""
import csv
import json
import os


class DocError(Exception):
    """A document or record that cannot be used; exit status 2."""


def read_json(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise DocError(f"cannot read {path}: {e.strerror}") from None
    except json.JSONDecodeError as e:
        raise DocError(f"{path}: not valid JSON (line {e.lineno})") from None


def read_csv(root, path):
    """({key: text} of the '# key: text' lines at the top, [row dicts])."""
    try:
        with open(os.path.join(root, path), encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise DocError(f"cannot read {path}: {e.strerror}") from None
    header = {}
    while lines and lines[0].startswith("#"):
        key, _, text = lines.pop(0)[1:].strip().partition(": ")
        header[key] = text
    rows = list(csv.DictReader(line for line in lines if line))
    if not rows:
        raise DocError(f"{path}: no rows")
    return header, rows


def record_link(path, doc):
    """A Markdown link from the document `doc` (relative to the root) to a record."""
    rel = os.path.relpath(path, os.path.dirname(doc) or ".")
    return f"[{path}]({rel})"
