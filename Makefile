# Thin wrapper over the CMake presets. Every build first installs the Debian
# packages that are missing (tools/install-packages; nothing when all are there).
#   make          configure and build the release preset
#   make run      build and run build/release/searchbench
#   make test     build and run every test of the release, clang and sanitize presets
#   make sweep    the Google Benchmark sweep, its summary and charts (sweep/)
#   make sweep SWEEP_TEXT=FILE   the same on your own file (SWEEP_QUICK=1: in seconds)
#   make sweep-real      the sweep on the real texts, first and every occurrence
#   make sweep-adversaries   every position class of the adversarial families
#   make sweep-worst     every contender on the worst shapes, by needle length
#   make sweep-compare   two sweeps compared case by case (sweep-real-compare)
#   make ab BASE=REV [NEW=REV]   two builds raced in the same moments, with a verdict (ab/)
#   make layout   how much each figure depends on where the code lands (tools/layout.py)
#   make layout-sweep   the same for searchsweep's contenders (tools/layout_sweep.py)
#   make clean    remove build/

# Variables a user sets (the sweep's, compare's, layout's and JOBS) carry user text: file names, needles, flags. Each is
# made a simple variable holding its own unexpanded value, so no reference
# anywhere expands what was typed ($(...), ${...}, $$ and backslashes stay as
# they are), and each reaches the recipes through the environment, where the
# shell reads it only quoted ("$$SWEEP_TEXT") or split into words at spaces
# with file-name patterns off; never as part of a command line. Command-line
# variables are neither exported on their own (make would expand them for the
# environment) nor handed to the makes that cmake runs (MAKEOVERRIDES).
user_text := JOBS SWEEP_TEXT SWEEP_NEEDLES SWEEP_NEEDLE_FILE SWEEP_QUICK SWEEP_FLAGS SEARCHSWEEP SWEEP_OUT OLD NEW \
	LAYOUT_CPUS LAYOUT_RUNS BASE AB_FLAGS
MAKEOVERRIDES :=
unexport $(foreach v,$(.VARIABLES),$(if $(filter command line,$(origin $(v))),$(v)))
# The defaults, before the values are taken as written; a default that is
# worked out (the processor count) is filled in after.
SWEEP_OUT ?= build/release
LAYOUT_RUNS ?= 3
# SWEEP_TEXT given empty on the command line is an error (a forgotten file
# name), not the synthetic sweep; empty in the environment it is not given.
sweep_text_empty := $(if $(filter command line,$(origin SWEEP_TEXT)),$(if $(value SWEEP_TEXT),,yes))
$(foreach v,$(user_text),$(eval override $(v) := $$(value $(v))))
last_cpu := $(shell echo $$(($$(nproc) - 1)))
ifeq ($(JOBS),)
override JOBS := $(shell nproc)
endif
ifeq ($(LAYOUT_CPUS),)
override LAYOUT_CPUS := $(last_cpu)
endif
export $(user_text)
# Appends a variable to the shell's "$$@", one argument per word at spaces,
# tabs and newlines, with file-name patterns off and nothing else read: no
# quotes, no $$, no backslashes. $(call words_of,VAR)
words_of = set -f; for w in $$$(1); do set -- "$$@" "$$w"; done; set +f;

.PHONY: all packages build run test clean sweep sweep-real sweep-adversaries sweep-worst sweep-compare sweep-real-compare layout layout-sweep ab

all: build

packages:
	tools/install-packages

build: packages
	cmake --preset release
	cmake --build --preset release -j "$$JOBS"

run: build
	./build/release/searchbench

test: build
	ctest --preset release -j "$$JOBS"
	cmake --preset clang
	cmake --build --preset clang -j "$$JOBS"
	ctest --preset clang -j "$$JOBS"
	cmake --preset sanitize
	cmake --build --preset sanitize -j "$$JOBS"
	ctest --preset sanitize -j "$$JOBS"

# The Google Benchmark sweep: JSON to build/release/sweep.json (the previous
# one kept as sweep.prev.json), then the summary build/release/sweep.md and
# the charts build/release/sweep-*.png beside it (sweep/report.py). The summary and charts are
# made even when some case failed validation; the rule still fails then.
#   make sweep SWEEP_TEXT=FILE   your own file instead: build/release/sweep-file.json,
#        .md and -*.png, with the needle rule's needles, or
#        SWEEP_NEEDLES='cat dog'     needles, one per word, or
#        SWEEP_NEEDLE_FILE=F         needles, one per line (phrases with spaces)
#   SWEEP_QUICK=1       quick figures (--sweep_quick): seconds instead of minutes
#   SWEEP_FLAGS='...'   more flags for searchsweep (--benchmark_filter=...), one
#        per word at spaces: nothing else is read (no quotes, no $$, no patterns)
#   SEARCHSWEEP=PATH    that searchsweep, already built (no build first), and
#   SWEEP_OUT=DIR       the folder for the files (default build/release)
# Exit status: searchsweep's (0 success, 1 a failed case, 2 a refused input).
# Every one of them reaches searchsweep byte for byte (user_text above);
# SWEEP_TEXT given empty is refused before anything runs.
sweep_program := $(if $(SEARCHSWEEP),"$$SEARCHSWEEP",./build/release/searchsweep)
sweep_build := $(if $(SEARCHSWEEP),,build)
# Expanded by the sweep rules only, so that a bad value stops them alone.
quick_flag = $(if $(filter-out 0 1,$(SWEEP_QUICK)),$(error SWEEP_QUICK takes 1 (quick figures) or 0, not \
	'$(SWEEP_QUICK)'),$(if $(filter 1,$(SWEEP_QUICK)),set -- "$$@" --sweep_quick;))
text_flag = $(if $(sweep_text_empty),$(error SWEEP_TEXT is empty: give it a file (SWEEP_TEXT=FILE), or leave it \
	out for the synthetic sweep),$(if $(SWEEP_TEXT),set -- "$$@" "--sweep_text=$$SWEEP_TEXT";))
# The file sweep's flags, into the shell's "$$@".
define file_flags
$(text_flag) \
set -f; for n in $$SWEEP_NEEDLES; do set -- "$$@" "--sweep_needle=$$n"; done; set +f; \
if [ -n "$$SWEEP_NEEDLE_FILE" ]; then set -- "$$@" "--sweep_needle_file=$$SWEEP_NEEDLE_FILE"; fi;
endef
# $(call run_sweep,NAME,FLAGS): searchsweep FLAGS into $(SWEEP_OUT)/NAME.json,
# then its summary and charts. The JSON is written under a name of its own
# and moved into place (the last one to NAME.prev.json) only when the run
# gave a whole JSON file: a refused run (exit 2, no JSON) or one that broke
# off leaves every earlier file as it was; a run stopped by a signal
# (Ctrl-C) leaves no part of a file either.
define run_sweep
	out="$$SWEEP_OUT/$(1)"; \
	trap 'rm -f "$$out.json.new"; exit 130' INT; trap 'rm -f "$$out.json.new"; exit 143' TERM HUP; \
	$(sweep_program) $(2) "--benchmark_out=$$out.json.new" --benchmark_out_format=json; \
	status=$$?; \
	if ! python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$$out.json.new" 2>/dev/null; then \
	  rm -f "$$out.json.new"; exit $$status; fi; \
	if [ -f "$$out.json" ]; then mv "$$out.json" "$$out.prev.json"; fi; \
	mv "$$out.json.new" "$$out.json"; \
	python3 sweep/report.py report "$$out.json" || exit 1; \
	exit $$status
endef
sweep: $(sweep_build)
	set --; $(file_flags) $(quick_flag) $(call words_of,SWEEP_FLAGS) \
	$(call run_sweep,$(if $(SWEEP_TEXT),sweep-file,sweep),"$$@")

# The real texts (English, Russian and Chinese prose, C++ source, machine
# code) at 64 KiB and 1 MiB, first and every occurrence: build/release/
# sweep-real.json, its summary sweep-real.md and charts sweep-real-*.png
# (SWEEP_QUICK=1: quick figures here too).
sweep-real: $(sweep_build)
	set -- --sweep_set=real; $(quick_flag) $(call words_of,SWEEP_FLAGS) $(call run_sweep,sweep-real,"$$@")

# Every position class of the adversarial families (sweep/inputs/
# AdversaryClasses.h) at 64 KiB and 1 MiB: build/release/sweep-adversaries.json,
# its summary sweep-adversaries.md and charts sweep-adversaries-*.png.
sweep-adversaries: $(sweep_build)
	set -- --sweep_set=adversaries; $(quick_flag) $(call words_of,SWEEP_FLAGS) $(call run_sweep,sweep-adversaries,"$$@")

# Every contender on the worst shapes (sweep/inputs/WorstShapes.h) at 64 KiB,
# needles of 16 to 4096 bytes: build/release/sweep-worst.json, its summary
# sweep-worst.md with the growth table by needle length, and its charts.
sweep-worst: $(sweep_build)
	set -- --sweep_set=worst; $(quick_flag) $(call words_of,SWEEP_FLAGS) $(call run_sweep,sweep-worst,"$$@")

# Compares two sweeps case by case: by default the kind of sweep run last
# (make sweep, make sweep SWEEP_TEXT=FILE, make sweep-real, make
# sweep-adversaries or make sweep-worst) against the one of that kind before it; make
# sweep-compare OLD=a.json NEW=b.json any two.
sweep-compare:
	@if [ -n "$$OLD$$NEW" ]; then python3 sweep/report.py compare -- "$$OLD" "$$NEW"; \
	else python3 sweep/report.py compare --last "$$SWEEP_OUT"; fi

# Two builds raced in the same moments (ab/ab.py, docs/ab.md): BASE's
# searchsweep (side A) against NEW's (side B; without NEW, the work tree's),
# each built in build/ab/, in alternating rounds over the cases SWEEP_FLAGS,
# SWEEP_TEXT and SWEEP_QUICK select, as make sweep takes them. AB_FLAGS: the
# race's own flags (--threshold=PERCENT, --rounds=N, --fail-on=case|contender|none,
# --figure=repeated). Writes build/ab/ab.md and build/ab/ab.json. Exit status: 0,
# 1 a case slower past the threshold, 2 a refused input, 3 a side's run failed.
ab:
	set --; $(call words_of,AB_FLAGS) set -- "$$@" --; $(file_flags) $(quick_flag) $(call words_of,SWEEP_FLAGS) \
	python3 ab/ab.py "--base=$$BASE" "--new=$$NEW" "--jobs=$$JOBS" "$$@"

# The same for the last two make sweep-real runs.
sweep-real-compare:
	python3 sweep/report.py compare build/release/sweep-real.prev.json build/release/sweep-real.json

# The layout spread of the release build: every variant several times, each run
# pinned to one of LAYOUT_CPUS (default: the last processor), interleaved; a
# run disturbed by another program is taken again and left out. Exits 1 when
# a test's figure depends on the layout (a marked spread), 2 when a routine's
# machine code differs between variants, 3 when a variant kept too few steady
# runs to be judged.
layout: build
	python3 tools/layout.py --build build/release --cpus "$$LAYOUT_CPUS" --runs "$$LAYOUT_RUNS"

# The same for searchsweep: every contender's cases on a few texts, as ratios
# to the floor within each run, across the sweep's layout variants. Exits 1
# when a case's figure depends on the layout, 2 when a timed function is off
# its line.
layout-sweep: build
	python3 tools/layout_sweep.py --build build/release --cpus "$$LAYOUT_CPUS" --runs "$$LAYOUT_RUNS"

clean:
	rm -rf build
