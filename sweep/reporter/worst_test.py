"""The scope "Worst inputs" on a hand-written fixture (sweep/reporter/testdata/
worst.json): the adversarial families ranked apart from the ordinary ones,
each contender's worst case among them named, a capped contender's refusals
counted, and the ordinary scopes free of adversarial cases."""
import os
import unittest

from reporter.results import load
from reporter.summary import summary
from reporter.summary_test import section

DATA = os.path.join(os.path.dirname(__file__), "testdata")


class WorstInputsTest(unittest.TestCase):
    def setUp(self):
        self.results = load(os.path.join(DATA, "worst.json"))
        self.md = summary(self.results, "worst.json")

    def test_ordinary_scopes_leave_the_adversarial_families_out(self):
        # one ordinary case: found/n16; quad and fold ran adversarial cases only
        self.assertEqual(section(self.md, "### Synthetic families, first occurrence, exact (1 case)"), [
            "| rank | contender | kind | ×fastest | won | worst |", "|---:|---|---|---:|---:|---|",
            "| 1 | fast | routine | 1.00× | 1 | found/n16/65536 1.00× |",
            "| 2 | slow | library | 2.00× | 0 | found/n16/65536 2.00× |"])
        self.assertNotIn("### Synthetic families, first occurrence, case-folding", self.md)
        self.assertNotIn("adv_pair", "".join(section(self.md, "## Verdict")))
        # the verdict's heading names the ordinary families it was read from
        self.assertIn("### Synthetic families: found\n", self.md)

    def test_worst_inputs_rank_apart(self):
        # fast: ×fastest 2, 13.3 and 1 (geometric mean 2.99); slow: 1, 1 and
        # 5; quad ran adv_forward only, both of its adv_pair cases refused
        self.assertIn("`adv_forward`, `adv_pair`", section(self.md, "### Worst inputs: the adversarial families")[0])
        self.assertEqual(section(self.md, "### Worst inputs, exact (3 cases)"), [
            "| rank | contender | kind | ×fastest | won | worst |", "|---:|---|---|---:|---:|---|",
            "| 1 | slow | library | 1.71× | 2 | adv_forward/n16/65536 5.00× |",
            "| 2 | fast | routine | 2.99× | 1 | adv_pair/n256/65536 13× |",
            "Ran only some of these cases:",
            "| contender | kind | ×fastest | cases | slow on them | skipped | not run | worst |",
            "|---|---|---:|---:|---:|---:|---:|---|",
            "| quad | routine | 10× | 1 | 5.00× | 2 | 0 | adv_forward/n16/65536 10× |"])
        self.assertIn("### Worst inputs, case-folding (1 case)", self.md.splitlines())

    def test_each_contenders_worst_case_is_named(self):
        # fast: 4000 over the floor's 100 at adv_pair n256; quad's refusals
        # are counted beside its worst
        self.assertEqual(section(self.md, "#### Worst inputs: each contender's worst case")[1:], [
            "| contender | kind | worst ×floor | family | needle | size | refused |",
            "|---|---|---:|---|---|---:|---:|",
            "| slow | library | 5.00× | adv_forward | n16 | 64 KiB | 0 |",
            "| fold | routine | 8.00× | adv_pair | n16uc | 64 KiB | 0 |",
            "| quad | routine | 10× | adv_forward | n16 | 64 KiB | 2 |",
            "| fast | routine | 40× | adv_pair | n256 | 64 KiB | 0 |"])

    def test_adversarial_texts_follow_the_ordinary_ones(self):
        headings = [line for line in self.md.splitlines() if line.startswith("## ")]
        self.assertEqual(headings[-3:], ["## found", "## adv_forward", "## adv_pair"])
        self.assertIn("adversarial, made by the program: the mismatch in the middle",
                      section(self.md, "## adv_pair"))

    def test_group_without_context(self):
        from reporter.results import Results
        results = Results({"context": {"text odd": "adversarial: built by hand"}, "benchmarks": []})
        cases = [("adv_forward", "adversarial"), ("adv_shift", "adversarial"), ("odd", "adversarial"),
                 ("found", "synthetic"), ("english", "real")]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(results.text_group(text), want)

    def test_needle_chart_per_adversarial_family(self):
        from reporter.charts import charts
        made = dict(charts(self.results, "/tmp/w"))
        self.assertIn("/tmp/w-adv_forward.png", made)  # the size chart, as before
        script = made["/tmp/w-adv_pair.png"]
        self.assertIn("adv_pair family, 64 KiB text: cycles per byte against needle length", script)
        self.assertNotIn("/tmp/w-adv_pair-all.png", made)



class PositionClassesTest(unittest.TestCase):
    """A position classes' family (needles nNatP, their class in the
    context) beside the fixture's: a worst case there is named with its
    class, and its chart is by the odd byte's position."""

    def setUp(self):
        import json
        from reporter.results import Results
        with open(os.path.join(DATA, "worst.json")) as f:
            document = json.load(f)

        def case(name, cycles, label="none"):
            return {"name": name + "_median", "run_name": name, "run_type": "aggregate",
                    "aggregate_name": "median", "cycles/call": cycles, "cycles/B": cycles / 65536,
                    "ticks/call": cycles / 1.5, "label": label}
        document["benchmarks"] += [case("floor_strlen/adv_run/any/65536", 100, "reads 65536 B"),
                                   case("slow/adv_run/n16at7/65536", 6000),
                                   case("fast/adv_run/n16at7/65536", 300),
                                   case("fast/adv_run/n16at8/65536", 200)]
        document["context"].update({"text adv_run": "adversarial, made by the program: one b in a run of a",
                                    "class n16at7": "just before the middle", "class n16at8": "at the middle"})
        self.results = Results(document)

    def test_worst_case_names_its_class(self):
        md = summary(self.results, "worst.json")
        rows = section(md, "#### Worst inputs: each contender's worst case")[3:]
        self.assertIn("| slow | library | 60× | adv_run | n16at7 (just before the middle) | 64 KiB | 0 |", rows)
        # a worst case outside the classes keeps its needle's name alone
        self.assertIn("| fast | routine | 40× | adv_pair | n256 | 64 KiB | 0 |", rows)

    def test_class_chart_by_position(self):
        from reporter.charts import charts
        made = dict(charts(self.results, "/tmp/w"))
        self.assertNotIn("/tmp/w-adv_run.png", made)  # no needle of its is a plain nN
        script = made["/tmp/w-adv_run-n16-64KiB.png"]
        self.assertIn("cycles per byte against the odd byte's position", script.replace("''", "'"))
        # the positions one place apart on the axis, each named with its class
        self.assertIn("'7 (just before the middle)' 1", script)
        self.assertIn("'8 (at the middle)' 2", script)


if __name__ == "__main__":
    unittest.main()
