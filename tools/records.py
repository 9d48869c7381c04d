"""Reading the records in results/ for the docs' figures: JSON records and
the CSV records whose '#' lines at the top say how they were made."""
import json
import os
import sys

# The reader of every sweep file and record (sweep/reporter/sweepfile.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "sweep"))
from reporter import sweepfile  # noqa: E402
from reporter.sweepfile import Name, case_key, class_needle, needle_key, split_needle, variant_name  # noqa: E402,F401  (the tools take them from here)


class DocError(Exception):
    """A document or record that cannot be used; exit status 2."""


def read_json(root, path):
    try:
        return sweepfile.document(os.path.join(root, path), "a JSON record")
    except sweepfile.SweepFileError as e:
        raise DocError(str(e).replace(os.path.join(root, ""), "", 1)) from None


def write_json(path, record):
    """Writes a record as the records in results/ are kept: indented by one,
    UTF-8 as it is, with a final newline."""
    with open(path, "w", encoding="utf-8") as f:
        json.dump(record, f, indent=1, ensure_ascii=False)
        f.write("\n")


def read_csv(root, path):
    """({key: text} of the '# key: text' lines at the top, [row dicts])."""
    try:
        return sweepfile.table(os.path.join(root, path))
    except sweepfile.SweepFileError as e:
        raise DocError(str(e).replace(os.path.join(root, ""), "", 1)) from None


def closing_figures(lines, needed, source="the closing lines"):
    """{figure: value} of the figures `needed` of a run's closing lines
    (sweepfile.closing); DocError naming the first the lines do not give."""
    figures = sweepfile.closing(lines)
    for key in needed:
        if key not in figures:
            raise DocError(f"{source} give no {key}: {' '.join(lines)[:80]}")
    return {key: figures[key] for key in needed}


def record_link(path, doc):
    """A Markdown link from the document `doc` (relative to the root) to a record."""
    rel = os.path.relpath(path, os.path.dirname(doc) or ".")
    return f"[{path}]({rel})"


# --- a sweep's runs as a compact record ------------------------------------
# `record_writers.py sweep-record` writes OUT.json (the command, the machine and
# each run's context and closing lines) and one CSV of each case's figures per run beside it.


def reporter_modules(root):
    """The sweep's reporter modules (results, ranking, summary)."""
    from reporter import ranking, results, summary  # noqa: E402
    return results, ranking, summary


CSV_FIELDS = sweepfile.COMPACT_FIELDS


def sweep_document(root, folder, run):
    """A record's run as the document the reader takes."""
    _, rows = read_csv(os.path.join(root, folder), run_figures(run))
    return sweepfile.compact(rows, run["context"])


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
    from reporter.compare import agreement  # noqa: E402
    agreed = agreement(runs[0][1], runs[1][1])
    if agreed is None:
        raise DocError("the comparison of the record's runs gave no agreement")
    return [f"{agreed.share:.1f}%", f"{agreed.share_cycles:.1f}%"]
