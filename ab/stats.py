"""The A/B race's statistic: same-round pairs judged by their ratio.

A round holds one run of each side, back to back, so a disturbance of the
host that lasts the round slows both of its figures alike and leaves their
ratio B/A alone. Each case is judged on its rounds' ratios:

    median      the median of the rounds' B/A ratios
    interval    a distribution-free interval of that median: the order
                statistics x(k) and x(n+1-k) of the sorted ratios, k the
                largest for which the interval covers the median with at
                least the asked confidence (binomial, p = 1/2); with too few
                rounds for that, the whole range, whose own confidence is
                recorded beside it (and no verdict is given from it while
                that is short of the confidence)
    verdict     "slower" when the median is at least 1 + threshold above 1
                and the whole interval lies above 1; "faster" when the
                median is at most 1 / (1 + threshold) and the whole interval
                lies below 1; else "no change"

The median makes one disturbed round (a ratio far from the others) move
nothing, and the interval makes a change that the pairs' own scatter could
give no verdict. A contender is judged the same way on the geometric mean of
its cases' ratios within each round.
"""
import math
import statistics

SLOWER, FASTER, SAME = "slower", "faster", "no change"
CONFIDENCE = 0.90
THRESHOLD = 0.025


class StatsError(ValueError):
    """Rounds the statistic cannot judge (none, or a figure not above 0)."""


def _binomial_tail(n, k):
    """P(X <= k) for X ~ Binomial(n, 1/2)."""
    return sum(math.comb(n, i) for i in range(k + 1)) / 2 ** n


def median_interval(values, confidence=CONFIDENCE):
    """(low, high, coverage): the order-statistic interval of the median of
    values, the narrowest of the form [x(k), x(n+1-k)] whose coverage
    reaches confidence, or the whole range (k = 1) when none does."""
    xs = sorted(values)
    n = len(xs)
    if n == 0:
        raise StatsError("no rounds to judge")
    best = 1
    for k in range(1, (n + 1) // 2 + 1):
        if 1 - 2 * _binomial_tail(n, k - 1) >= confidence:
            best = k
        else:
            break
    coverage = 1 - 2 * _binomial_tail(n, best - 1) if n > 1 else 0.0
    return xs[best - 1], xs[n - best], coverage


def verdict(median, low, high, threshold=THRESHOLD, coverage=1.0, confidence=CONFIDENCE):
    """The word for a change: past the threshold and clear of the noise. An
    interval short of the confidence (too few rounds: under 5 at 90%) calls
    nothing changed."""
    if coverage < confidence:
        return SAME
    if median >= 1 + threshold and low > 1:
        return SLOWER
    if median <= 1 / (1 + threshold) and high < 1:
        return FASTER
    return SAME


def judge(ratios, threshold=THRESHOLD, confidence=CONFIDENCE):
    """A dict of the ratios' median, interval, its coverage and the verdict."""
    for r in ratios:
        if not (r > 0 and math.isfinite(r)):
            raise StatsError(f"a ratio of {r!r}: every figure must be above 0")
    median = statistics.median(ratios)
    low, high, coverage = median_interval(ratios, confidence)
    return {"ratios": list(ratios), "median": median, "low": low, "high": high, "coverage": coverage,
            "verdict": verdict(median, low, high, threshold, coverage, confidence)}


def ratios(pairs):
    """B/A of each round's (a, b) pair of figures."""
    out = []
    for a, b in pairs:
        if not (a > 0 and b > 0 and math.isfinite(a) and math.isfinite(b)):
            raise StatsError(f"a figure of {a!r} or {b!r}: every figure must be above 0")
        out.append(b / a)
    return out


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def judge_all(rounds, contender_of, threshold=THRESHOLD, confidence=CONFIDENCE):
    """rounds: {case: [(a, b), ...]}, one pair per round, every case the same
    number of rounds; contender_of: {case: contender}. Returns (cases,
    contenders): {case: judge(...)} and {contender: judge(...) of its
    per-round geometric means, with "cases" (its cases) and "moved"
    ({verdict: [case, ...]} of its cases called slower or faster)}."""
    if not rounds:
        raise StatsError("no cases to judge")
    counts = {len(pairs) for pairs in rounds.values()}
    if len(counts) != 1:
        raise StatsError(f"the cases hold different numbers of rounds: {sorted(counts)}")
    n = counts.pop()
    case_ratios = {case: ratios(pairs) for case, pairs in rounds.items()}
    cases = {case: judge(rs, threshold, confidence) for case, rs in case_ratios.items()}
    members = {}
    for case in rounds:
        members.setdefault(contender_of[case], []).append(case)
    contenders = {}
    for contender, names in members.items():
        per_round = [geometric_mean([case_ratios[c][i] for c in names]) for i in range(n)]
        result = judge(per_round, threshold, confidence)
        result["cases"] = list(names)
        result["moved"] = {word: [c for c in names if cases[c]["verdict"] == word] for word in (SLOWER, FASTER)}
        contenders[contender] = result
    return cases, contenders
