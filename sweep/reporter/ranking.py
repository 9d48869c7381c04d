"""The ranking: which contender to use, comparing like with like.

Exact and case-folding contenders are ranked apart (their byte rule, from the
run's context: Results.rule), and within one scope of cases (a kind of text,
a kind of search). In every case of the scope (everything in a run's name
after the contender: text, needle, size, and /all for every occurrence) the
fastest is the contender of the same match class with the lowest
cycles/call; the floor is left out, since it searches nothing. A
contender's ratio in a case is its cycles/call over the fastest's.

A score is a geometric mean of ratios, and two scores compare only over the
same cases. So a ranking has two tables:
  full     the contenders that ran every case of the scope (the cases any
           contender of the class ran or failed), ranked by the
           geometric mean of their ratios over all of them
  partial  the contenders that ran only some (their contract refused some,
           they failed some, or the sweep does not run them there), each
           scored over the cases it ran, beside the full table's leader's
           score over the same cases: a head-to-head on what it could take
The benchmark's own calls (plan/) are not ranked: their labels are not
contenders' names.

A case-folding case whose needle holds no ASCII letter is in no ranking:
ASCII folding leaves such a needle as it is, so the case asks the exact
search's question (folding.py); a ranking counts them in same_as_exact.

The adversarial families (the text group "adversarial": each built against
one technique) are kept out of every scope above and ranked on their own in
the scope "Worst inputs" (WORST_SCOPE), beside each contender's worst case
among them: its largest ratio to the floor on the same text (worst_cases).
"""
import math

from . import rules
from .folding import folds_nothing
from .results import Name


def geomean(values):
    values = list(values)
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


class Standing:
    """One contender's line of a ranking; score is None when it ran no case."""

    def __init__(self, contender, kind, rule):
        self.contender = contender
        self.kind = kind
        self.rule = rule
        self.ratios = []   # (case, ratio) in the file's order
        self.won = 0
        self.skipped = 0
        self.failed = 0
        self.missing = 0   # cases of the scope it has no figure for
        self.leader = None  # partial: (leader, the leader's score over this one's cases)

    @property
    def cases(self):
        return len(self.ratios)

    @property
    def score(self):
        return geomean(r for _, r in self.ratios)

    def score_over(self, cases):
        """The geometric mean of its ratios over these cases (those it ran)."""
        return geomean(r for c, r in self.ratios if c in cases)

    @property
    def worst(self):
        """(case, ratio) of its largest ratio, the first such in the file; or None."""
        worst = None
        for case, ratio in self.ratios:
            if worst is None or ratio > worst[1]:
                worst = (case, ratio)
        return worst


class Ranking:
    """A scope's ranking of one match class: `cases` the scope's cases in the
    file's order, `full` and `partial` best first, `figures` case -> {contender:
    cycles/call}."""

    def __init__(self, folding):
        self.folding = folding
        self.cases = []
        self.full = []
        self.partial = []
        self.figures = {}
        self.spreads = {}  # case -> {contender: Case.spread}
        self.same_as_exact = 0  # case-folding cases left out: their needle has no ASCII letter

    def __bool__(self):
        return bool(self.full or self.partial)

    @property
    def standings(self):
        return self.full + self.partial

    def wins_among(self, contenders):
        """{contender: in how many cases it is the fastest of these contenders
        alone} (each of those equally fastest in a case wins it)."""
        wins = {c: 0 for c in contenders}
        for entries in self.figures.values():
            own = {c: f for c, f in entries.items() if c in wins}
            if own:
                fastest = min(own.values())
                for c, f in own.items():
                    if f == fastest:
                        wins[c] += 1
        return wins

    def by_wins(self):
        """The full table's contenders, the one fastest in most cases among
        them first, equal counts by the lower ×fastest: the verdict's order,
        in which a geometric mean that one lopsided case tips does not beat a
        contender that wins the other cases."""
        wins = self.wins_among([s.contender for s in self.full])
        return sorted(self.full, key=lambda s: (-wins[s.contender], s.score, s.contender)), wins

    def spread(self, contenders):
        """The median over the cases of these contenders' measured spreads (a
        fraction: the second-lowest repetition over the lowest, less 1), or
        None when none of them was measured."""
        spreads = sorted(x for entries in self.spreads.values() for c, x in entries.items()
                         if c in contenders and x >= 0)
        return spreads[len(spreads) // 2] if spreads else None

    def margin(self, winner, other):
        """How many times slower `other` is than `winner` over the cases both
        ran, as the geometric mean of their per-case ratios, and how many
        cases that is: (ratio, cases), or (None, 0)."""
        both = [c for c, f in self.figures.items() if winner in f and other in f]
        if not both:
            return None, 0
        return geomean(self.figures[c][other] / self.figures[c][winner] for c in both), len(both)


# The ranking's scopes: a title and which cases belong, by the case's parsed
# name and its text's group. The verdict's scopes, a kind of text and of
# search each, come from genre_scopes.
SCOPES = (
    ("All cases", lambda name, group: True),
    ("First occurrence", lambda name, group: not name.every),
    ("Every occurrence", lambda name, group: name.every),
)


def genre_scopes(results):
    """[(genre, title, every, belongs)] for every kind of text the run has
    (rules.GENRES first, in their order, then any other genre) and each kind
    of search it ran there."""
    texts = {}
    for case in results.cases.values():
        n = case.parsed
        if n.parsed:
            texts.setdefault(results.genre(n.text), set()).add((n.text, n.every))
    order = [g for g, _ in rules.GENRES] + sorted(g for g in texts if g not in dict(rules.GENRES))
    titles = dict(rules.GENRES)
    out = []
    for genre in order:
        if genre not in texts:
            continue
        names = {t for t, _ in texts[genre]}
        for every in (False, True):
            if not any(e == every for _, e in texts[genre]):
                continue
            title = f"{titles.get(genre, genre.capitalize())}, {'every' if every else 'first'} occurrence"

            def belongs(name, group, names=names, every=every):
                return name.text in names and name.every == every
            out.append((genre, title, every, belongs))
    return out


# The adversarial families, ranked apart from every other scope.
WORST_SCOPE = ("Worst inputs", lambda name, group: group == rules.ADVERSARIAL)


def rank(results, belongs, folding, adversarial=False):
    """The Ranking of the exact (folding False) or case-folding contenders
    over the ranked cases for which belongs(name, text group) holds, among
    the adversarial families' cases when `adversarial` is true and among the
    others when not."""
    ranking = Ranking(folding)
    standings = {}

    def standing(contender):
        if contender not in standings:
            standings[contender] = Standing(contender, results.kind(contender), results.rule(contender))
        return standings[contender]

    left_out = set()

    def ranked(name):
        if not name.parsed or results.kind(name.contender) == rules.FLOOR:
            return False
        group = results.text_group(name.text)
        if not (results.folding(name.contender) == folding and (group == rules.ADVERSARIAL) == adversarial
                and belongs(name, group)):
            return False
        if folding and folds_nothing(results, name.text, name.needle, name.size):
            left_out.add(name.case)
            return False
        return True

    cases = {}
    for case in results.cases.values():
        name = case.parsed
        if not ranked(name):
            continue
        cases.setdefault(name.case, None)
        if case.error is not None:
            standing(name.contender).failed += 1
        elif case.per_call is not None:
            ranking.figures.setdefault(name.case, {})[name.contender] = case.per_call
            ranking.spreads.setdefault(name.case, {})[name.contender] = case.spread
    # A case every contender of the class skipped is nobody's case; one
    # that some ran counts as skipped against those refused it.
    for skipped in results.skipped:
        name = Name(skipped)
        if ranked(name) and name.case in cases:
            standing(name.contender).skipped += 1
    ranking.cases = list(cases)
    ranking.same_as_exact = len(left_out)
    for case, entries in ranking.figures.items():
        fastest = min(entries.values())
        for contender, figure in entries.items():
            s = standing(contender)
            s.ratios.append((case, figure / fastest))
            if figure == fastest:
                s.won += 1
    for s in standings.values():
        s.missing = len(ranking.cases) - s.cases

    def key(s):
        return (s.score is None, s.score if s.score is not None else 0, s.contender)
    ranking.full = sorted((s for s in standings.values() if s.missing == 0), key=key)
    ranking.partial = sorted((s for s in standings.values() if s.missing > 0), key=key)
    if ranking.full:
        leader = ranking.full[0]
        for s in ranking.partial:
            if s.ratios:
                s.leader = (leader.contender, leader.score_over({c for c, _ in s.ratios}))
    return ranking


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
