"""The smoke test's judgement of a short run: every listed case ran,
validated (no error) and gave its counters; no case both listed as skipped
by contract and run; the cases that must be refused are listed as skipped;
every contender's byte rule and every real text's genre are recorded, and
in a file with the sweep's record every case that ran has its record;
and every contender named has a validated case of its own among the sweep's
cases and on the benchmark's text (plan/<contender>). A run's per-byte
counters must be its per-call ones over the text's size (the plan's cases
are not held to it).

Reads the raw runs rather than the medians: a case is validated when one of
its repetitions ran without error and with a figure, and failed when any of
them reported an error.
"""
import math

from . import rules
from . import sweepfile

# The per-call and per-byte counters of one unit, which must agree.
PER_BYTE = ((rules.RANK_COUNTER, rules.BYTE_COUNTER), (rules.TICKS_COUNTER, "ticks/B"))


def _per_byte_mismatch(run, size):
    """The first per-byte counter that is not its per-call one over size, as a message; or None."""
    for per_call, per_byte in PER_BYTE:
        call, byte = run.get(per_call), run.get(per_byte)
        if not isinstance(call, (int, float)) or not isinstance(byte, (int, float)):
            continue
        if not math.isclose(byte * size, call, rel_tol=1e-9):
            return f"{per_byte} {byte:g} is not {per_call} {call:g} over {size} bytes"
    return None


def check(document, listed, status=0, must_skip=(), contenders=(), source="the run's JSON"):
    """(lines, ok) for a parsed JSON document, the names the run listed
    (--benchmark_list_tests), the run's exit status, the cases that must be
    listed as skipped and the contenders that must have validated cases."""
    lines = []
    runs = document.get("benchmarks") if isinstance(document, dict) else None
    if not isinstance(runs, list):
        return ["FAIL: no \"benchmarks\" list in the JSON output"], False
    try:
        sweep = sweepfile.read(document, source)
    except sweepfile.SweepFileError as e:
        return [f"FAIL: {e}"], False
    skipped = set(sweep.skipped)
    ok, failed = set(), {}
    for run in runs:
        if not isinstance(run, dict) or run.get("run_type") != "iteration":
            continue
        name = run.get("run_name") or run.get("name")
        if run.get("error_occurred") is True:
            if name not in failed:
                failed[name] = str(run.get("error_message", ""))
                lines.append(f"FAIL: {name}: {failed[name]}")
        elif isinstance(run.get(rules.BYTE_COUNTER), (int, float)):
            record = sweep.cases.get(name) if isinstance(name, str) else None
            sized = record is not None and record.parsed and not record.plan
            mismatch = _per_byte_mismatch(run, record.size) if sized else None
            if mismatch is None:
                ok.add(name)
            elif name not in failed:
                failed[name] = mismatch
                lines.append(f"FAIL: {name}: {mismatch}")
    bad = len(failed)
    wanted = list(dict.fromkeys(listed))
    for name in wanted:
        if name in ok or name in failed:
            continue
        bad += 1
        lines.append(f"FAIL: {name}: did not run")
    # A case that failed in one repetition and passed in another is failed.
    ok -= set(failed)
    for name in sorted(skipped & set(wanted)):
        bad += 1
        lines.append(f"FAIL: {name}: both skipped and run")
    for name in must_skip:
        if name not in skipped:
            bad += 1
            lines.append(f"FAIL: {name} not listed as skipped")
    if not wanted:
        bad += 1
        lines.append("FAIL: no case listed")
    for contender in contenders:
        own = any(n.startswith(contender + "/") and not n.startswith(rules.PLAN + "/") for n in ok)
        plan = f"{rules.PLAN}/{contender}" in ok
        if not own or not plan:
            bad += 1
            lines.append(f"FAIL: {contender}: no validated case of its own or on the plan text")
    # The facts the summary reads from the run rather than from names:
    # every contender's byte rule, every real text's genre, each case's record.
    for contender, (kind, rule) in sweep.contenders.items():
        if kind is not None and (rule not in rules.RULE_WORDS or rule == rules.FOLDING_UNKNOWN):
            bad += 1
            lines.append(f"FAIL: {contender}: no byte rule (match {contender}) in the context")
    for text, facts in sweep.texts.items():
        if facts.group == rules.REAL and facts.note.startswith(rules.REAL + " ") and not facts.genre:
            bad += 1
            lines.append(f"FAIL: {text}: no genre (genre {text}) in the context")
    if sweep.format != 0:
        for name in sorted(ok - sweep.recorded):
            bad += 1
            lines.append(f"FAIL: {name}: no record in the sweep's record")
    if status != 0 and bad == 0:
        bad += 1
        lines.append(f"FAIL: searchsweep exited with {status}")
    validated = sum(1 for n in wanted if n in ok)
    lines.append(f"{len(wanted)} cases listed, {validated} validated, {len(failed)} wrong, "
                 f"{len(skipped)} skipped by contract")
    return lines, bad == 0
