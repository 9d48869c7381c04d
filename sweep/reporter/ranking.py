"""The ranking: which contender to use.

In every case (everything in a run's name after the contender: text, needle,
size, and /all for every occurrence) the fastest contender is the one with
the lowest median cycles/call among those that ran it with a figure; the
floor's kind is left out, since it searches nothing. A contender's score is
the geometric mean over the cases it ran of its cycles/call over the
fastest's: 1 when it won them all. Cases it skipped by contract or failed are
not in its score; they are counted beside it. The benchmark's own calls
(plan/) are not ranked: their labels are not contenders' names.

The adversarial families (the text group "adversarial": each built against
one technique) are kept out of every scope above and ranked on their own in
the scope "Worst inputs" (WORST_SCOPE), beside each contender's worst case
among them: its largest ratio to the floor on the same text (worst_cases).
"""
import math

from . import rules
from .results import Name


class Standing:
    """One contender's line of a ranking; score is None when it ran no case."""

    def __init__(self, contender, kind):
        self.contender = contender
        self.kind = kind
        self.ratios = []  # (case, ratio) in the file's order
        self.won = 0
        self.skipped = 0
        self.failed = 0

    @property
    def cases(self):
        return len(self.ratios)

    @property
    def score(self):
        if not self.ratios:
            return None
        return math.exp(sum(math.log(r) for _, r in self.ratios) / len(self.ratios))

    @property
    def worst(self):
        """(case, ratio) of its largest ratio, the first such in the file; or None."""
        worst = None
        for case, ratio in self.ratios:
            if worst is None or ratio > worst[1]:
                worst = (case, ratio)
        return worst


# The ranking's scopes: a title and which cases belong, by the case's parsed
# name and its text's group.
SCOPES = (
    ("All cases", lambda name, group: True),
    ("First occurrence", lambda name, group: not name.every),
    ("Every occurrence", lambda name, group: name.every),
    ("Real texts", lambda name, group: group == rules.REAL),
    ("Your file", lambda name, group: group == rules.FILE),
    ("Synthetic families", lambda name, group: group == rules.SYNTHETIC),
)


# The adversarial families, ranked apart from every scope of SCOPES.
WORST_SCOPE = ("Worst inputs", lambda name, group: group == rules.ADVERSARIAL)


def rank(results, belongs, adversarial=False):
    """(standings best first, number of cases) over the ranked cases for
    which belongs(name, text group) holds, among the adversarial families'
    cases when `adversarial` is true and among the others when not.
    Contenders that ran none of them but skipped or failed some come last,
    with no score."""
    standings = {}

    def standing(contender):
        if contender not in standings:
            standings[contender] = Standing(contender, results.kind(contender))
        return standings[contender]

    def ranked(name):
        if not name.parsed or results.kind(name.contender) == rules.FLOOR:
            return False
        group = results.text_group(name.text)
        return (group == rules.ADVERSARIAL) == adversarial and belongs(name, group)

    by_case = {}
    for case in results.cases.values():
        name = case.parsed
        if not ranked(name):
            continue
        if case.error is not None:
            standing(name.contender).failed += 1
        elif case.per_call is not None:
            by_case.setdefault(name.case, []).append((name.contender, case.per_call))
    for skipped in results.skipped:
        name = Name(skipped)
        if ranked(name):
            standing(name.contender).skipped += 1
    for case, entries in by_case.items():
        fastest = min(figure for _, figure in entries)
        for contender, figure in entries:
            s = standing(contender)
            s.ratios.append((case, figure / fastest))
            if figure == fastest:
                s.won += 1
    order = sorted(standings.values(),
                   key=lambda s: (s.score is None, s.score if s.score is not None else 0, s.contender))
    return order, len(by_case)


class Worst:
    """A contender's worst case among the adversarial families: the case's
    parsed name and its ratio to the floor on the same text and size."""

    def __init__(self, name, ratio):
        self.name = name
        self.ratio = ratio


def worst_cases(results):
    """{contender: Worst} over the adversarial families' cases with a figure
    whose text and size have a floor: the case with the largest ratio to it,
    the first such in the file."""
    floors = {}
    for case in results.figured():
        n = case.parsed
        if n.parsed and results.kind(n.contender) == rules.FLOOR and case.per_call is not None:
            floors.setdefault((n.text, n.size, n.every), case.per_call)
    worst = {}
    for case in results.figured():
        n = case.parsed
        if (not n.parsed or results.kind(n.contender) == rules.FLOOR or case.per_call is None
                or results.text_group(n.text) != rules.ADVERSARIAL):
            continue
        floor = floors.get((n.text, n.size, n.every))
        if floor is None:
            continue
        ratio = case.per_call / floor
        if n.contender not in worst or ratio > worst[n.contender].ratio:
            worst[n.contender] = Worst(n, ratio)
    return worst
