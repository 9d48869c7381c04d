"""Every threshold and name that more than one part of the reporter shares.

searchsweep judges each case's noise in both figures and records it
(sweep/run/CaseTally.h); the reporter takes the record's marks, so the
label's wording does not matter.
"""

# searchsweep's bar (CaseTally.h: NoisyVariation): a case is noisy when its
# second-lowest repetition's cycles/call lie more than this fraction above
# its lowest. The reporter names it in its words, and the reader
# (sweepfile) judges by it only in converting a file that records no noise.
NOISY_VARIATION = 0.05

# compare: two figures agree when the larger is at most this fraction above
# the smaller; and how many of the worst cases it lists by default.
COMPARE_TOLERANCE = 0.05
COMPARE_WORST = 15

# The figure that ranks and compares cases: core cycles per call of the
# lowest repetition. The
# per-byte figure of the tables and charts divides it by the text's size, so
# within one case both give the same ratios.
RANK_COUNTER = "cycles/call"
BYTE_COUNTER = "cycles/B"
TICKS_COUNTER = "ticks/call"
# A repetition's ratio to the floor, the median of its pairs with the floor's
# batches on the same text; a case's per_floor is its lowest repetition over
# the floor's pace (results.py). What compare and the ratios to the floor read
# where a case has it (the floor's own cases and texts holding a byte 0 have
# none).
FLOOR_COUNTER = "per_floor"
# The floor's half of each repetition's pairs, in cycles per call: the
# lower quartile of a text's halves over the whole run is the floor's pace
# that per_floor divides by.
FLOOR_HALF_COUNTER = "floor/call"
# The two figures every case records. The repeated figure (the counters
# above) times batches of one search repeated back to back, so that by the
# second call the branch predictor has learned the search's way through the
# text; the one-off figure times calls one at a time, each after the same
# contender's searches for other needles on the same text (docs/timing.md).
# The reporter ranks, judges and draws by one of them (ONE_OFF unless asked:
# a user searches a text once per needle); a file without the one-off
# counters has the repeated figure alone.
ONE_OFF, REPEATED = "one-off", "repeated"
FIGURES = (ONE_OFF, REPEATED)
# Each figure's counters: cycles/call, cycles/B, ticks/call, per_floor.
FIGURE_COUNTERS = {
    REPEATED: (RANK_COUNTER, BYTE_COUNTER, TICKS_COUNTER, FLOOR_COUNTER),
    ONE_OFF: ("one-off " + RANK_COUNTER, "one-off " + BYTE_COUNTER, "one-off " + TICKS_COUNTER,
              "one-off " + FLOOR_COUNTER),
}
FIGURE_WORDS = {
    ONE_OFF: "the one-off figure (each call timed alone, after the same contender's searches for seven other "
             "needles on the same text, so that no call repeats the search just made)",
    REPEATED: "the repeated figure (batches of the same search repeated back to back, which teach the branch "
              "predictor the search's way through the text)",
}
# The aggregate that holds a case's lowest repetition.
LOWEST = "min"
COUNT_COUNTER = "count"

# Byte rules as the JSON context names them ("match <contender>"), and how
# the summary words them. Without the key a contender is exact, or of an
# unknown folding rule when it took case-folding needles.
EXACT = "exact"
FOLDING_UNKNOWN = "folding"
RULE_WORDS = {EXACT: "exact", "ascii": "ASCII", "latin-1": "Latin-1", "bit 5": "bit 5",
              "first byte bit 5": "bit 5 on the first byte", FOLDING_UNKNOWN: "rule not recorded"}
# The folding rule other folding contenders' counts and first matches are
# held against (flags.differing): strcasestr's, and most folding searches'.
REFERENCE_FOLDING = "ascii"

# What a case-folding needle is, by the text's group: the synthetic
# families raise the needle's a-z to A-Z; real texts and the user's file
# swap its ASCII letters' case.
RAISED_WORDS = "a-z raised to A-Z"
SWAPPED_WORDS = "ASCII letters' case swapped"

# A needle's bytes shown in a table or a chart label: cut past this many
# characters of their display form.
NEEDLE_SHOWN = 24
# The last character a chart label shows as it is without asking whether a
# font has it (U+052F, the end of Cyrillic); a later one (CJK among them) is
# shown where an installed font has it (glyphs.py), else written \uXXXX.
CHART_CHARACTERS = 0x52F

# Contenders' kinds as the JSON context names them ("kind <contender>"): the
# project's routines, the libraries' plain calls, the searchers and patterns
# built once per case (the std and Boost searchers, Hyperscan, PCRE2, RE2),
# the floor.
ROUTINE, LIBRARY, PREBUILT, FLOOR = "routine", "library", "prebuilt", "floor"
KINDS = (ROUTINE, LIBRARY, PREBUILT, FLOOR)
# Other names a JSON file may give a kind under (the records in results/
# among them): "production" is the prebuilt kind.
KIND_ALIASES = {"production": PREBUILT}
# Without a kind in the context: this one is the floor, any other a routine.
FLOOR_CONTENDER = "floor_strlen"

# Text groups as the JSON context names them ("text <name>", first word):
# the ordinary synthetic families, the adversarial ones (each built against
# one technique, ranked apart in the scope "Worst inputs"), the real texts,
# the user's file.
SYNTHETIC, ADVERSARIAL, REAL, FILE = "synthetic", "adversarial", "real", "file"
GROUPS = (SYNTHETIC, ADVERSARIAL, REAL, FILE)
# The groups the program makes (their case-folding needles are raised to
# upper case, not case-swapped).
MADE = (SYNTHETIC, ADVERSARIAL)
# Without a text in the context: these are synthetic, the names starting
# with "adv_" adversarial, "file" is the user's file, any other name a real
# text. The synthetic texts are swept at every size (and have size charts),
# adv_forward among them. Files of format 0 (docs/format.md) call
# adv_forward "patho", a name without the prefix.
SYNTHETIC_TEXTS = ("found", "absent", "adv_forward", "patho", "random")
ADVERSARIAL_TEXTS = ("patho",)
ADVERSARIAL_PREFIX = "adv_"
FILE_TEXT = "file"

# The benchmark's own calls, named plan/<label>.
PLAN = "plan"
# The suffix of an every-occurrence case's name.
EVERY = "all"

# Case-folding contenders take needles whose names end in "uc" (a-z raised to
# A-Z) or "lc" (as in the text); charts draw the "uc" ones.
FOLDING_SUFFIXES = ("uc", "lc")
CHART_FOLDING_SUFFIX = "uc"

# Synthetic families' leaderboards and needle chart are at this size when the
# run has it (else the largest size it has), and sorted by this needle; the
# size charts draw it.
LEADERBOARD_SIZE = 65536
LEADERBOARD_NEEDLE = "n5"

# The ladder chart: the contenders whose names start with this prefix (one
# technique on vectors of each width), drawn against the library's searches
# and the floor, on the found family with the leaderboard's needle.
LADDER_PREFIX = "PairBlock"

# The verdict's kinds of text, in order: a real text's genre ("genre <text>"
# in the context), then the user's file and the synthetic families (any
# family the reporter does not know among them). A real text of another or
# no genre gets a table under its own genre's name, after these.
UNKNOWN_GENRE = "real text"
GENRES = (("prose", "Prose"), ("non-Latin prose", "Non-Latin prose"), ("source code", "Source code"),
          ("machine code", "Binary (machine code)"), (FILE, "Your file"), (SYNTHETIC, "Synthetic families"))
