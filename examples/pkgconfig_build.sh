#!/bin/sh
# Builds the example pairblock_find with one compiler command, its flags from
# pkg-config's description of an installed searchbench, as a user's makefile
# would.
#
# usage: pkgconfig_build.sh PREFIX LIBDIR VERSION SOURCE OUTPUT CXX [CXXFLAGS [LDFLAGS]]
# Checks that pkg-config finds searchbench under PREFIX/LIBDIR/pkgconfig at
# VERSION. CXXFLAGS and LDFLAGS are split at spaces. Exits 77 (CTest's skip)
# when pkg-config is not installed.
set -u
if [ $# -lt 6 ] || [ $# -gt 8 ]; then
  echo "usage: pkgconfig_build.sh PREFIX LIBDIR VERSION SOURCE OUTPUT CXX [CXXFLAGS [LDFLAGS]]" >&2
  exit 2
fi
prefix=$1 libdir=$2 version=$3 source=$4 output=$5 cxx=$6 cxxflags=${7:-} ldflags=${8:-}
command -v pkg-config >/dev/null || { echo "pkg-config not installed (Debian's pkgconf): skipped"; exit 77; }
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
export PKG_CONFIG_PATH
found=$(pkg-config --modversion searchbench) || { echo "FAIL: pkg-config finds no searchbench in $PKG_CONFIG_PATH"; exit 1; }
[ "$found" = "$version" ] || { echo "FAIL: pkg-config says searchbench $found, the build is $version"; exit 1; }
flags=$(pkg-config --cflags --libs searchbench) || exit 1
echo "pkg-config --cflags --libs searchbench: $flags"
# shellcheck disable=SC2086 # the flags are lists of words
set -x
exec "$cxx" $cxxflags "$source" $flags $ldflags -o "$output"
