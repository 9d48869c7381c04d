# Thin wrapper over the CMake presets. Every build first installs the Debian
# packages that are missing (tools/install-packages; nothing when all are there).
#   make          configure and build the release preset
#   make run      build and run build/release/searchbench
#   make test     build and run every test of the release, clang and sanitize presets
#   make sweep    the Google Benchmark sweep, its summary and charts (sweep/)
#   make sweep-compare   two sweeps compared case by case
#   make layout   how much each figure depends on where the code lands (tools/layout.py)
#   make clean    remove build/
JOBS ?= $(shell nproc)

.PHONY: all packages build run test clean sweep sweep-compare layout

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
sweep: build
	if [ -f build/release/sweep.json ]; then mv build/release/sweep.json build/release/sweep.prev.json; fi
	./build/release/searchsweep --benchmark_out=build/release/sweep.json --benchmark_out_format=json; \
	status=$$?; \
	python3 sweep/report.py report build/release/sweep.json || exit 1; \
	exit $$status

# Compares two sweeps case by case (median against median): by default the
# last one with the one before it. make sweep-compare OLD=a.json NEW=b.json
OLD ?= build/release/sweep.prev.json
NEW ?= build/release/sweep.json
sweep-compare:
	python3 sweep/report.py compare $(OLD) $(NEW)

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
