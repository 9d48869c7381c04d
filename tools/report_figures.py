"""The docs' blocks of searchbench's own report: a run's first pass and
averages, the runs' spread and the plan's cross-check against the sweep's
plan rows, from the report record in results/."""
import re
import statistics

from records import DocError, read_json, record_link
from figure_words import when

# Each generator takes the root and the document's path and returns its
# block's lines. The record they read, relative to the root:
REPORT_RECORD = "results/searchbench-plan-2026-12-25.json"


def report_run(root):
    record = read_json(root, REPORT_RECORD)
    runs = record["searchbench"]
    if not runs:
        raise DocError(f"{REPORT_RECORD}: no searchbench run")
    return record, runs


def report_averages(stdout):
    """{label: (average, res)} of a report's average lines, the label
    without its padding."""
    out = {}
    for line in stdout.split("\r\n"):
        m = re.fullmatch(r"(-?\d+) (\* )?(average|avg) (.*?)\s*(?:\tres=(\d+))?", line)
        if m:
            # InstrQX's label carries a mark (#####) after the name
            out[m.group(4).rstrip("# ")] = (int(m.group(1)), int(m.group(5)) if m.group(5) else None)
    return out


def gen_report_sample(root, doc):
    """The README's sample report: one searchbench run's first pass and its
    averages, byte for byte as the program printed them (CR LF shown as line
    ends), with the record's context."""
    record, runs = report_run(root)
    stdout = runs[0]["stdout"]
    lines = stdout.split("\r\n")
    if "----------------------" not in lines:
        raise DocError(f"{REPORT_RECORD}: the first run's report has no averages")
    first_pass = lines[:lines.index("")]
    averages = lines[lines.index("----------------------"):]
    while averages and averages[-1] == "":
        averages.pop()
    out = [f"One run of the default build (`{record['command_searchbench']}`) on {when(runs[0])}, on "
           f"{record['machine']} with glibc {record['glibc']}, commit {record['commit']}, load average "
           f"{runs[0]['load_avg']:.1f} ({record_link(REPORT_RECORD, doc)}), in ticks; every line ends in CR LF, and the gap before "
           "`res=` is a tab:", ""]
    out += ["    " + line if line else "" for line in first_pass]
    out += ["", "    ... (passes 2 to 8)", ""]
    out += ["    " + line if line else "" for line in averages]
    res = report_averages(stdout).get("crt_strstr", (None, None))[1]
    if res is not None:
        base = res - 2619
        out += ["", f"Here `SearchText` lies at {base} (0x{base:x}), so `res={res}` is the address of its byte "
                "2619, where \"wings\" begins."]
    return out


def gen_report_runs(root, doc):
    """How far the record's searchbench runs spread, test by test."""
    record, runs = report_run(root)
    tables = [report_averages(r["stdout"]) for r in runs]
    spread = []
    for label in ("crt_strstr", "finstr", "InstrQX"):
        values = sorted(t[label][0] for t in tables if label in t)
        spread.append(f"`{label}` {values[0]} to {values[-1]}")
    return [f"In the {len(runs)} runs of that record the averages were " + ", ".join(spread) + " ticks."]


# searchbench's average labels and the sweep's plan/ cases that make the same call.
PLAN_PAIRS = [("crt_strstr", "crt_strstr"), ("finstr", "finstr"), ("InstrQX", "InstrQX"),
              ("InStringV", "InStringV"), ("InstrCi 1s", "InstrCi_1s"), ("InstrCi 2s", "InstrCi_2s"),
              ("InstrCi 1L", "InstrCi_1L"), ("InstrCi 2L", "InstrCi_2L"), ("Boyer-Moore s", "BoyerMoore_s"),
              ("Boyer-Moore L", "BoyerMoore_L"), ("Hll istring", "istring"), ("BM Kestrum", "BMKestrum"),
              ("BMiS Kestrum", "BMiKestrum_S"), ("BMiL Kestrum", "BMiKestrum_L"), ("StrStrI", "StrStrI")]


def gen_plan_crosscheck(root, doc):
    """docs/sweep.md's cross-check: searchbench's averages against the plan/
    cases' median ticks per call, run by run."""
    record, runs = report_run(root)
    sweeps = record["plan"]
    tables = [report_averages(r["stdout"]) for r in runs]
    loads = [r["load_avg"] for r in runs]
    out = [f"{len(runs)} runs of each, alternated, on {runs[0]['date'][:10]} on {record['machine']} "
           f"(glibc {record['glibc']}, commit {record['commit']}; load average {min(loads):.1f} to "
           f"{max(loads):.1f}; {record_link(REPORT_RECORD, doc)}): "
           f"`{record['command_searchbench']}` (its averages) and `{record['command_plan']}` (the median "
           "`ticks/call` of its repetitions):", "",
           "| test | searchbench averages | sweep case | sweep medians | difference of the medians |",
           "|---|---|---|---|---|"]
    differences = []
    for label, case in PLAN_PAIRS:
        bench = [t[label][0] for t in tables if label in t]
        plan = [s["ticks/call"].get(case) for s in sweeps]
        plan = [p for p in plan if p is not None]
        if not bench or not plan:
            raise DocError(f"{REPORT_RECORD}: no figure of {label} or plan/{case}")
        difference = statistics.median(plan) / statistics.median(bench) - 1
        differences.append((abs(difference), label, difference))
        out.append(f"| {label} | {' / '.join(str(b) for b in bench)} | `plan/{case}` | "
                   f"{' / '.join(f'{p:.0f}' for p in plan)} | {100 * difference:+.1f}% |")
    within = sum(1 for d in differences if d[0] <= 0.05)
    worst = max(differences)
    out += ["", f"{within} of the {len(differences)} tests agree within 5%; the largest difference of the "
            f"medians is `{worst[1]}`'s, {100 * worst[2]:+.1f}%."]
    return out


GENERATORS = {
    "report-sample": gen_report_sample,
    "report-runs": gen_report_runs,
    "plan-crosscheck": gen_plan_crosscheck,
}
