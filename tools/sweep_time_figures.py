"""docs/timing.md's figures of what the default sweep costs, two builds timed
against each other, from the record tools/sweep_time_record.py writes."""
import re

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
    out += ["", "Where each run's time went: its processor time (where recorded: what a host shared with other "
            "work stretches the wall time by, it barely moves), Google Benchmark's timed loops by the wall clock "
            "and by processor time (from the run's JSON), the one-off calls and the other needles' searches and "
            "the waiting for an unshared core with batches timed again (from its closing lines), and the rest "
            "of the wall time (the preparation, the first run's measures, the batches past the caches ask for, "
            "Google Benchmark's own work):", "",
            "| Run | Time | Processor time | Timed batches | Timed loops: wall, processor | One-off | Waiting | Rest |",
            "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for run in record["runs"]:
        parts = [run.get("timed_seconds"), run.get("one_off_seconds"), run.get("waiting_seconds")]
        if any(p is None for p in parts):
            raise DocError(f"{RECORD}: {run['file']} lacks where its time went")
        rest = run["wall_seconds"] - sum(parts)
        processor = run.get("processor_seconds")
        timed_processor = run.get("timed_processor_seconds")
        batches = re.search(r"(\d+) timed batches", " ".join(run["closing_lines"]))
        out.append(f"| {run['file']} ({run['commit']}) | {run['wall_seconds']:.0f} s | "
                   + (f"{processor:.0f} s" if processor is not None else "-")
                   + f" | {batches.group(1) if batches else '-'} | {parts[0]:.0f} s, "
                   + (f"{timed_processor:.0f} s" if timed_processor is not None else "-")
                   + f" | {parts[1]:.0f} s | {parts[2]:.0f} s | {rest:.0f} s |")
    if record.get("note"):
        out += ["", f"The record's note: {record['note']}."]
    out += ["", "Each build's two runs named in the note compared (`sweep/report.py compare`, per figure):", "",
            "| Build | Figure | Agree within 5% | Noisy (first, second run) |", "|---|---|---:|---:|"]
    for label in ("old", "new"):
        for figure, shares in builds[label]["figures"].items():
            out.append(f"| {label} ({builds[label]['commit']}) | {figure} | {shares['agree']:.1f}% | "
                       f"{shares['noisy'][0]:.1f}%, {shares['noisy'][1]:.1f}% |")
    return out


def gen_sweep_cost_short(root, doc):
    """docs/sweep.md's sentence on the default set's time, old build against
    new, alternated."""
    record = _record(root)
    pairs = rounds(record)
    loads = [x for old, new in pairs for x in (old["load_before"], old["load_after"], new["load_before"],
                                               new["load_after"])]

    def times(label):
        return " and ".join(f"{(old if label == 'old' else new)['wall_seconds']:.0f} s" for old, new in pairs)
    ratios = ", ".join(f"{new['wall_seconds'] / old['wall_seconds']:.2f}" for old, new in pairs)
    return [f"On {record['date']} on {record['machine']}, at load average {min(loads):.1f} to {max(loads):.1f}, "
            f"the default set took {times('new')} with commit {record['builds']['new']['commit']}, run alternately "
            f"with commit {record['builds']['old']['commit']} ({times('old')}; new over old {ratios} in turn) "
            f"({record_link(RECORD, doc)}, [timing.md](timing.md#what-a-sweep-costs))."]


GENERATORS = {"sweep-cost": gen_sweep_cost, "sweep-cost-short": gen_sweep_cost_short}
