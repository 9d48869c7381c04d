# Thin wrapper over the CMake presets. Every build first installs the Debian
# packages that are missing (tools/install-packages; nothing when all are there).
#   make          configure and build the release preset
#   make run      build and run build/release/searchbench
#   make test     build and run every test of the release, clang and sanitize presets
#   make sweep    the Google Benchmark sweep, its summary and charts (sweep/)
#   make sweep SWEEP_TEXT=FILE   the same on your own file
#   make sweep-real      the sweep on the real texts, first and every occurrence
#   make sweep-compare   two sweeps compared case by case (sweep-real-compare)
#   make layout   how much each figure depends on where the code lands (tools/layout.py)
#   make adversary   PairBlock's forms against memmem on inputs built against its probes
#   make clean    remove build/
JOBS ?= $(shell nproc)

.PHONY: all packages build run test clean sweep sweep-real sweep-compare sweep-real-compare layout adversary

all: build

packages:
	tools/install-packages

build: packages
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/searchbench

test: build
	ctest --preset release -j $(JOBS)
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The Google Benchmark sweep: JSON to build/release/sweep.json (the previous
# one kept as sweep.prev.json), then the summary build/release/sweep.md and
# the charts build/release/sweep-*.png beside it (sweep/report.py). The summary and charts are
# made even when some case failed validation; the rule still fails then.
#   make sweep SWEEP_TEXT=FILE [SWEEP_NEEDLES='cat dog']   your own file (and
#        needles, one per word; --sweep_needle='a b' in SWEEP_FLAGS for one
#        with a space) instead: build/release/sweep-file.json, .md and -*.png
#   SWEEP_FLAGS='...'   more flags for searchsweep (--benchmark_filter=...)
SWEEP_TEXT ?=
SWEEP_NEEDLES ?=
SWEEP_FLAGS ?=
# $(call run_sweep,NAME,FLAGS): searchsweep FLAGS into build/release/NAME.json,
# then its summary and charts. A refused input (exit 2) writes no JSON.
define run_sweep
	if [ -f build/release/$(1).json ]; then mv build/release/$(1).json build/release/$(1).prev.json; fi
	./build/release/searchsweep $(2) --benchmark_out=build/release/$(1).json --benchmark_out_format=json; \
	status=$$?; \
	[ -f build/release/$(1).json ] || exit $$status; \
	python3 sweep/report.py report build/release/$(1).json || exit 1; \
	exit $$status
endef
sweep: build
	$(call run_sweep,$(if $(SWEEP_TEXT),sweep-file,sweep),$(if $(SWEEP_TEXT),'--sweep_text=$(SWEEP_TEXT)' $(foreach n,$(SWEEP_NEEDLES),'--sweep_needle=$(n)')) $(SWEEP_FLAGS))

# The real texts (English, Russian and Chinese prose, C++ source, machine
# code) at 64 KiB and 1 MiB, first and every occurrence: build/release/
# sweep-real.json, its summary sweep-real.md and charts sweep-real-*.png.
sweep-real: build
	$(call run_sweep,sweep-real,--sweep_set=real $(SWEEP_FLAGS))

# Compares two sweeps case by case (median against median): by default the
# last one with the one before it. make sweep-compare OLD=a.json NEW=b.json
OLD ?= build/release/sweep.prev.json
NEW ?= build/release/sweep.json
sweep-compare:
	python3 sweep/report.py compare $(OLD) $(NEW)

# The same for the last two make sweep-real runs.
sweep-real-compare:
	python3 sweep/report.py compare build/release/sweep-real.prev.json build/release/sweep-real.json

# The layout spread of the release build: every variant several times, each run
# pinned to one of LAYOUT_CPUS (default: the last processor), interleaved.
# Exits 1 when a test's figure depends on the layout (a marked spread), 2 when a
# routine's machine code differs between variants.
LAYOUT_CPUS ?= $(shell echo $$(($(JOBS) - 1)))
LAYOUT_RUNS ?= 3
layout: build
	python3 tools/layout.py --build build/release --cpus $(LAYOUT_CPUS) --runs $(LAYOUT_RUNS)

clean:
	rm -rf build

# PairBlock's forms and glibc's memmem on 1 MiB texts built against the
# probes (adversary/PairBlockAdversary.cpp), interleaved and repeated: read
# each figure as a ratio to memmem's within the run.
adversary: build
	./build/release/adversary/pairblock_adversary --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	  --benchmark_report_aggregates_only=true $(ADVERSARY_FLAGS)
