# Thin wrapper over the CMake presets.
#   make        configure and build the release preset
#   make run    build and run build/release/searchbench
#   make test   build and run every test of the release and clang presets
#   make clean  remove build/
JOBS ?= $(shell nproc)

.PHONY: all build run test clean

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

clean:
	rm -rf build
