"""Reading the records in results/ for the docs' figures: JSON records and
the CSV records whose '#' lines at the top say how they were made."""
import csv
import glob
import json
import os
import re
import sys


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


def write_json(path, record):
    """Writes a record as the records in results/ are kept: indented by one,
    UTF-8 as it is, with a final newline."""
    with open(path, "w", encoding="utf-8") as f:
        json.dump(record, f, indent=1, ensure_ascii=False)
        f.write("\n")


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


# --- a sweep's runs as a compact record ------------------------------------
# `docs_figures.py sweep-record` writes OUT.json (the command, the machine and
# each run's context and closing lines) and one CSV of each case's figures per run beside it.


def reporter_modules(root):
    """The sweep's reporter package (results, ranking, summary), wherever
    under sweep/ it lives."""
    found = sorted(glob.glob(os.path.join(root, "sweep", "**", "reporter", "__init__.py"), recursive=True))
    if not found:
        raise DocError("no sweep reporter (sweep/**/reporter/) under " + root)
    parent = os.path.dirname(os.path.dirname(found[0]))
    if parent not in sys.path:
        sys.path.insert(0, parent)
    from reporter import ranking, results, summary  # noqa: E402  (found at run time)
    return results, ranking, summary


# The columns of a sweep record's CSV: one line per case, its figures as the
# reporter reads them (the lowest repetition, per_floor over the floor's
# pace), its spread (the second-lowest repetition over the lowest) and its
# error when it failed. Earlier records hold each case's median and its
# coefficient of variation ("cv") instead, and are read so.
CSV_FIELDS = ["name", "repetitions", "cycles/B", "cycles/call", "per_floor", "ticks/call", "count", "label",
              "spread", "cycles_cv", "error"]


def _float(text):
    return float(text) if text != "" else None


def sweep_document(root, folder, run):
    """A record's run as Google Benchmark's JSON, as much of it as the
    reporter reads: the context, each case's figure and spread."""
    benchmarks = []
    figures = run_figures(run)
    path = os.path.join(root, folder, figures)
    try:
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.DictReader(row for row in f if not row.startswith("#")))
    except OSError as e:
        raise DocError(f"cannot read {figures}: {e.strerror}") from None
    for row in rows:
        name = row["name"]
        reps = int(row["repetitions"]) if row["repetitions"] else 1
        if row["error"]:
            benchmarks.append({"name": name, "run_name": name, "run_type": "iteration", "error_occurred": True,
                               "error_message": row["error"], "repetitions": reps})
            continue
        lowest = "spread" in row
        median = {"name": name + ("_min" if lowest else "_median"), "run_name": name, "run_type": "aggregate",
                  "aggregate_name": "min" if lowest else "median", "repetitions": reps, "label": row["label"]}
        cv = {"name": name + "_cv", "run_name": name, "run_type": "aggregate", "aggregate_name": "cv",
              "repetitions": reps}
        for key in ("cycles/B", "cycles/call", "per_floor", "ticks/call", "count"):
            if _float(row[key]) is not None:
                median[key] = _float(row[key])
        if _float(row["cycles_cv"]) is not None:
            cv["cycles/call"] = _float(row["cycles_cv"])
        if lowest and _float(row["spread"]) is not None:
            cv["cycles/call"] = _float(row["spread"])
        elif not lowest and _float(row["cv"]) is not None and row["per_floor"] != "":
            cv["per_floor"] = _float(row["cv"])
        benchmarks += [median, cv]
    return {"context": run["context"], "benchmarks": benchmarks}


def sweep_runs(root, path):
    """(record, [(run, the reporter's Results of it)]) of the sweep record at `path`."""
    record = read_json(root, path)
    results, _, _ = reporter_modules(root)
    folder = os.path.dirname(path)
    return record, [(run, results.Results(sweep_document(root, folder, run), run_figures(run)))
                    for run in record["runs"]]


def run_figures(run):
    """The name of a record's run's CSV ("medians" in earlier records)."""
    return run.get("figures") or run["medians"]


def agreement(root, runs):
    """The share of cases two runs agree on within 5%, as the comparison
    prints it."""
    return agreements(root, runs)[0]


def agreements(root, runs):
    """The shares of cases two runs agree on within 5% as the comparison
    prints them: in per_floor (cycles per byte where a case has none), and
    in cycles per byte alone."""
    reporter_modules(root)  # puts the reporter on the path
    from reporter.compare import compare  # noqa: E402
    lines, status = compare(runs[0][1], runs[1][1], worst=0)
    shares = [m.group(1) for m in (re.search(r"\(([0-9.]+%)\) agree within", line) for line in lines) if m]
    if len(shares) < 2:
        raise DocError("the comparison of the record's runs gave no agreement")
    return shares[:2]
