"""The worst set's growth table on a small fixture: the shapes' figures by
needle length at the set's size, a refused or failed case shown as "-", the
growth taken on the shape where the longest needle run costs most, and the
cases that are not the table's (the floor, the classes' needles, every
occurrence, another size) left out."""
import unittest

from reporter.results import Results
from reporter.summary import num, summary

SIZE = 65536


def run(name, per_byte, size=SIZE):
    return {"name": f"{name}_median", "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
            "cycles/call": per_byte * size, "cycles/B": per_byte, "ticks/call": per_byte * size, "label": "none"}


def fixture(worst_set=True):
    figures = {
        # linear: flat but for adv_pair's longest; its adv_shift n16 failed
        "lin/adv_forward/n16": 0.1, "lin/adv_forward/n256": 0.1, "lin/adv_forward/n4096": 0.12,
        "lin/adv_pair/n16": 0.2, "lin/adv_pair/n256": 0.2, "lin/adv_pair/n4096": 0.3,
        "lin/adv_shift/n256": 0.25,
        # quadratic, its n4096 cases refused: grows 16x on adv_forward, 16x
        # on adv_pair too but from a lower figure
        "quad/adv_forward/n16": 1.0, "quad/adv_forward/n256": 16.0,
        "quad/adv_pair/n16": 0.5, "quad/adv_pair/n256": 8.0,
        # case-folding: its needles carry the suffix
        "fold/adv_forward/n16uc": 0.4, "fold/adv_forward/n256uc": 0.4, "fold/adv_forward/n4096uc": 0.4,
        # not the table's
        "floor_strlen/adv_forward/any": 0.05,
        "quad/adv_run/n16at7": 99.0,
        "lin/found/n16": 99.0,
    }
    benchmarks = [run(f"{name}/{SIZE}", value) for name, value in figures.items()]
    benchmarks.append(run("lin/adv_forward/n16/1048576", 99.0, 1048576))
    benchmarks.append(run(f"lin/adv_forward/n16/{SIZE}/all", 99.0))
    benchmarks.append({"name": f"lin/adv_shift/n16/{SIZE}", "run_name": f"lin/adv_shift/n16/{SIZE}",
                       "error_occurred": True, "error_message": "wrong result"})
    context = {"kind lin": "routine", "kind quad": "routine", "kind fold": "library", "kind floor_strlen": "floor",
               "match fold": "ascii", "text found": "synthetic, made by the program",
               f"skipped quad/adv_forward/n4096/{SIZE}": "quadratic: past the cap",
               f"skipped quad/adv_pair/n4096/{SIZE}": "quadratic: past the cap"}
    for shape in ("adv_forward", "adv_pair", "adv_shift", "adv_run"):
        context[f"text {shape}"] = "adversarial, made by the program: a shape"
    if worst_set:
        context["set"] = "worst"
    return Results({"context": context, "benchmarks": benchmarks}, "growth.json")


class GrowthTableTest(unittest.TestCase):
    def test_table_in_the_worst_sets_summary(self):
        md = summary(fixture(), "growth.json").splitlines()
        start = md.index("## Growth with the needle's length")
        table = [line for line in md[start + 1:] if line.startswith("|")][:5]
        self.assertEqual(table, [
            "| contender | kind | adv_forward n16 | adv_forward n256 | adv_forward n4096 | adv_pair n16 | "
            "adv_pair n256 | adv_pair n4096 | adv_shift n16 | adv_shift n256 | adv_shift n4096 | growth n4096/n16 |",
            "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
            "| quad | routine | 1.00 | 16.0 | - | 0.500 | 8.00 | - | - | - | - | 16.0× n256/n16 (adv_forward) |",
            "| lin | routine | 0.100 | 0.100 | 0.120 | 0.200 | 0.200 | 0.300 | - | 0.250 | - | 1.50× (adv_pair) |",
            "| fold | library | 0.400 | 0.400 | 0.400 | - | - | - | - | - | - | 1.00× (adv_forward) |",
        ])
        self.assertIn("Cycles per byte of the 65536-byte text", "\n".join(md[start:]))

    def test_no_table_outside_the_worst_set(self):
        from reporter.growth import growth_section
        self.assertEqual(growth_section(fixture(worst_set=False), num), [])
        self.assertNotIn("## Growth with the needle's length", summary(fixture(worst_set=False), "growth.json"))

    def test_adv_forward_gets_a_needle_chart_without_the_size_charts_needle(self):
        # the worst set has no n5 to draw by size: adv_forward is drawn by
        # needle length, as the other shapes are
        from reporter.charts import charts
        made = dict(charts(fixture(), "/tmp/g"))
        self.assertIn("adv_forward family, 64 KiB text: cycles per byte against needle length",
                      made["/tmp/g-adv_forward.png"])


if __name__ == "__main__":
    unittest.main()
