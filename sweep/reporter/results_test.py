"""A case's figure, its spread and its ratio to the floor, as results.py
reads them from a sweep's repetitions."""
import unittest

from reporter.results import Results


def repetitions(name, cycles, floors=(), per_floor=None, size=256):
    """The iteration rows of a case whose repetitions took `cycles` per
    call, with the floor's halves `floors` beside them, and its aggregates
    as Google Benchmark writes them (min, median)."""
    rows = []
    for i, c in enumerate(cycles):
        row = {"name": name, "run_name": name, "run_type": "iteration", "repetitions": len(cycles),
               "repetition_index": i, "cycles/call": c, "cycles/B": c / size, "label": "at 3"}
        if i < len(floors):
            row["floor/call"] = floors[i]
        if per_floor is not None:
            row["per_floor"] = per_floor[i]
        rows.append(row)
    ordered = sorted(cycles)
    for aggregate, value in (("min", ordered[0]), ("median", ordered[len(ordered) // 2])):
        row = {"name": f"{name}_{aggregate}", "run_name": name, "run_type": "aggregate",
               "aggregate_name": aggregate, "repetitions": len(cycles), "cycles/call": value,
               "cycles/B": value / size, "label": "at 3"}
        if per_floor is not None:
            row["per_floor"] = sorted(per_floor)[len(per_floor) // 2 if aggregate == "median" else 0]
        rows.append(row)
    return rows


class LowestRepetitionTest(unittest.TestCase):
    def test_figure_and_spread(self):
        # The figure is the lowest repetition; the spread is the second-lowest
        # over it, so a lowest that no other repetition comes near is noisy,
        # and a slow outlier elsewhere is not.
        cases = [([130.0, 100.0, 104.0], 100.0, 0.04, False),
                 ([100.0, 400.0, 105.0], 100.0, 0.05, False),
                 ([100.0, 106.0, 200.0], 100.0, 0.06, True),
                 ([250.0, 100.0], 100.0, 1.5, True)]
        for cycles, figure, spread, noisy in cases:
            with self.subTest(cycles=cycles):
                case = Results({"benchmarks": repetitions("x/found/n5/256", cycles)}).cases["x/found/n5/256"]
                self.assertEqual(case.per_call, figure)
                self.assertAlmostEqual(case.spread, spread)
                self.assertEqual(case.noisy, noisy)

    def test_per_floor_over_the_texts_pace(self):
        # The floor's pace on a text is the lower quartile of its halves
        # beside every case on it; a case's per_floor is its lowest
        # repetition over that pace. A repetition slowed whole (both halves)
        # changes neither; a case slowed in every repetition is.
        def run(b_cycles, floors_b):
            return Results({"benchmarks": repetitions("a/found/n5/256", [20.0, 21.0, 20.5], [10.0, 10.0, 11.0],
                                                      [2.0, 2.1, 1.9])
                            + repetitions("b/found/n5/256", b_cycles, floors_b, [5.0, 5.0, 5.0])
                            + repetitions("b/found/n5/4096", [400.0, 400.0], [80.0, 80.0], [5.0, 5.0], 4096)})
        steady = run([50.0, 50.0, 52.0], [10.0, 10.5, 12.0])
        self.assertEqual(steady.cases["a/found/n5/256"].per_floor, 2.0)
        self.assertEqual(steady.cases["b/found/n5/256"].per_floor, 5.0)
        self.assertEqual(steady.cases["b/found/n5/4096"].per_floor, 5.0)
        whole = run([50.0, 50.0, 78.0], [10.0, 10.5, 18.0])
        self.assertEqual(whole.cases["b/found/n5/256"].per_floor, 5.0)
        case_only = run([75.0, 75.0, 78.0], [10.0, 10.5, 12.0])
        self.assertEqual(case_only.cases["b/found/n5/256"].per_floor, 7.5)

    def test_the_floors_own_case_where_it_is_faster(self):
        # On a text larger than a core's own caches the halves beside a case
        # are cold calls: the floor's own case, faster, sets the pace; where
        # its halves are faster, they do. Within a core's caches the halves
        # set it, whatever the floor's own case gave. The caches as Google
        # Benchmark writes them: here each core's own L2 of 1024 bytes (two
        # processors to a core), and an L3 that eight share.
        caches = [{"type": "Data", "level": 1, "size": 512, "num_sharing": 2},
                  {"type": "Instruction", "level": 1, "size": 8192, "num_sharing": 2},
                  {"type": "Unified", "level": 2, "size": 1024, "num_sharing": 2},
                  {"type": "Unified", "level": 3, "size": 65536, "num_sharing": 8}]

        def run(own, size, context):
            name = f"a/found/n5/{size}"
            return Results({"context": context,
                            "benchmarks": repetitions(name, [60.0, 61.0], [20.0, 21.0], [3.0, 3.0], size)
                            + repetitions(f"floor_strlen/found/any/{size}", [own, own], size=size)}).cases[name]
        for size, context, own, per_floor in [(4096, {"caches": caches}, 10.0, 6.0),
                                              (4096, {"caches": caches}, 30.0, 3.0),
                                              (1024, {"caches": caches}, 10.0, 3.0),
                                              (256, {}, 10.0, 6.0)]:
            with self.subTest(size=size, own=own, context=bool(context)):
                self.assertEqual(run(own, size, context).per_floor, per_floor)

    def test_a_count_is_written_whole(self):
        rows = repetitions("x/file/common/400000000/all", [9e8, 9.1e8], size=400000000)
        for row in rows:
            row["count"] = 3604220.0
        count = Results({"benchmarks": rows}).cases["x/file/common/400000000/all"].count
        self.assertEqual((f"{count:g}", f"({count})", f"{count:,}"), ("3604220", "(3604220)", "3,604,220"))

    def test_without_aggregates(self):
        # Repetitions alone: the one of the fewest cycles/call is the figure.
        rows = [r for r in repetitions("x/found/n5/256", [130.0, 100.0, 104.0]) if r["run_type"] == "iteration"]
        case = Results({"benchmarks": rows}).cases["x/found/n5/256"]
        self.assertEqual((case.per_call, round(case.spread, 6)), (100.0, 0.04))

    def test_without_floor_halves(self):
        # A file from before the floor's halves were written: per_floor is
        # the median of the repetitions' own.
        case = Results({"benchmarks": repetitions("a/found/n5/256", [20.0, 22.0, 30.0], (),
                                                  [2.0, 2.5, 1.0])}).cases["a/found/n5/256"]
        self.assertEqual(case.per_call, 20.0)
        self.assertEqual(case.per_floor, 2.0)


if __name__ == "__main__":
    unittest.main()
