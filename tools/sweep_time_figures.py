"""docs/timing.md's figures of what the default sweep costs, two builds timed
against each other, from the record tools/sweep_time_record.py writes."""
from records import DocError, read_json, record_link

RECORD = "results/sweep-time-2027-01-03.json"


def _record(root):
    record = read_json(root, RECORD)
    runs = record.get("runs") or []
    if not any(r["build"] == "old" for r in runs) or not any(r["build"] == "new" for r in runs):
        raise DocError(f"{RECORD}: a run of each build wanted")
    return record


def rounds(record):
    """[(old run, new run)] in the order they ran: each new run with the old
    run just before it."""
    out, old = [], None
    for run in record["runs"]:
        if run["build"] == "old":
            old = run
        elif old is not None:
            out.append((old, run))
            old = None
    return out


def gen_sweep_cost(root, doc):
    """Per round, the two builds' wall times and their ratio; per build, its
    two runs' agreement and noisy shares in each figure."""
    record = _record(root)
    builds = record["builds"]
    out = [f"{record_link(RECORD, doc)}: `{record['command']}`, on {record['date']}, on {record['machine']}; "
           f"the old build {builds['old']['commit']}, the new {builds['new']['commit']}, alternated (wall time of "
           "each command, load average before and after it):", "",
           "| Round | Old: time, load | New: time, load | New over old |", "|---|---:|---:|---:|"]
    for i, (old, new) in enumerate(rounds(record)):
        out.append(f"| {i + 1} ({old['date'][11:16]} UTC) | {old['wall_seconds']:.0f} s, "
                   f"{old['load_before']:.1f} to {old['load_after']:.1f} | {new['wall_seconds']:.0f} s, "
                   f"{new['load_before']:.1f} to {new['load_after']:.1f} | "
                   f"{new['wall_seconds'] / old['wall_seconds']:.2f} |")
    out += ["", "Each build's first two runs compared (`sweep/report.py compare`, per figure):", "",
            "| Build | Figure | Agree within 5% | Noisy (first, second run) |", "|---|---|---:|---:|"]
    for label in ("old", "new"):
        for figure, shares in builds[label]["figures"].items():
            out.append(f"| {label} ({builds[label]['commit']}) | {figure} | {shares['agree']:.1f}% | "
                       f"{shares['noisy'][0]:.1f}%, {shares['noisy'][1]:.1f}% |")
    return out


GENERATORS = {"sweep-cost": gen_sweep_cost}
