# Thin wrapper over the CMake presets.
#   make        configure and build the release preset
#   make run    build and run build/release/searchbench
#   make test   build and run every test of the release, clang and sanitize presets
#   make clean  remove build/
JOBS ?= $(shell nproc)

.PHONY: all build run test clean sweep

all: build

build:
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

# The Google Benchmark sweep: JSON to build/release/sweep.json, chart to
# build/release/sweep.png. The chart is drawn even when some case failed
# validation; the rule still fails then.
sweep: build
	./build/release/searchsweep --benchmark_out=build/release/sweep.json --benchmark_out_format=json; \
	status=$$?; \
	gnuplot -e "json='build/release/sweep.json'; png='build/release/sweep.png'; awkscript='sweep/chartdata.awk'" \
	  sweep/sweep.gp || exit 1; \
	exit $$status

clean:
	rm -rf build
