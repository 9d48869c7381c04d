"""docs/ab.md's figures of make ab checked on itself, from the record
tools/ab_record.py writes."""
from records import DocError, read_json, record_link

RECORD = "results/ab-checks-2027-01-03.json"


def _share(part, whole):
    return f"{part} of {whole} ({100 * part / whole:.1f}%)" if whole else "none"


def gen_ab_checks(root, doc):
    """Per race: the host, rounds and time (against one sweep), the share of
    cases called changed among the contenders nothing was planted in, and the
    share of the planted contender's cases called slower."""
    record = read_json(root, RECORD)
    races = record.get("races") or []
    if not races:
        raise DocError(f"{RECORD}: no races")
    out = [f"{record_link(RECORD, doc)}: `{record['command']}`; on {record['machine']}, {record['libc']}, at "
           f"{record['commit']}. Each race is judged by its own figure (one-off) and again, from the same rounds, "
           "by the repeated one:", "",
           "| Race | Host (load average, start and end) | Rounds, time (one sweep's) | Called changed, where "
           "nothing was planted | Planted contender: called slower |",
           "|---|---|---:|---:|---:|"]
    for race in races:
        facts = race["race"]
        planted = race.get("planted")
        quiet = [c for name, c in race["contenders"].items() if name != planted]
        moved = sum(c["slower"] + c["faster"] for c in quiet)
        cases = sum(c["cases"] for c in quiet)
        minutes = facts["seconds"] / 60
        sweep = f" ({race['sweep_seconds'] / 60:.1f} min)" if race.get("sweep_seconds") else ""
        other = next((k for k in race if k.startswith("judged_by_")), None)
        again = race.get(other) or {}
        again_moved = sum(c["slower"] + c["faster"] for name, c in again.items() if name != planted)
        word = other[len("judged_by_"):] if other else ""
        if planted:
            p = race["contenders"][planted]
            planted_cell = f"`{planted}`: {_share(p['slower'], p['cases'])}, change {100 * (p['change'] - 1):+.1f}%"
            if planted in again:
                planted_cell += f"; by the {word} figure {_share(again[planted]['slower'], again[planted]['cases'])}"
        else:
            planted_cell = "-"
        out.append(f"| {race['label']} | {race['host']} ({facts['load_start']:.1f}, {facts['load_end']:.1f}) | "
                   f"{facts['rounds']}, {minutes:.1f} min{sweep} | {_share(moved, cases)}"
                   + (f"; by the {word} figure {_share(again_moved, cases)}" if again else "")
                   + f" | {planted_cell} |")
    return out


GENERATORS = {"ab-checks": gen_ab_checks}
