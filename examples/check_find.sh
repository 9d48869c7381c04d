#!/bin/sh
# Runs the example pairblock_find on a text whose answers are known and
# checks what it prints: the needle at 12, its other case at 2, from the
# dispatched searches and from every named form the processor runs, and a
# finder's answers on the text and its suffixes from each word on.
#
# usage: check_find.sh PROGRAM [WIDTH]
# With WIDTH (sse2, avx2, avx512 or avx512vbmi) the processor must dispatch to
# WIDTH, run the forms up to it and report every wider one as not run. Runs
# PROGRAM under $SEARCHBENCH_EMULATOR when that is set (qemu/run.sh sets it).
set -u
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: check_find.sh PROGRAM [WIDTH]" >&2
  exit 2
fi
program=$1 width=${2:-}
out=$(${SEARCHBENCH_EMULATOR:+"$SEARCHBENCH_EMULATOR"} "$program" 'a Needle, a needle' needle) || {
  echo "FAIL: $program exited with status $?"
  printf '%s\n' "$out"
  exit 1
}
printf '%s\n' "$out"
fail() { echo "FAIL: $*"; exit 1; }
has() { printf '%s\n' "$out" | grep -qx -- "$1"; }

has 'PairBlock: 12' || fail "PairBlock did not find the needle at 12"
has 'PairBlockCi: 2' || fail "PairBlockCi did not find the needle at 2"
has 'PairBlock_sse2: 12' || fail "PairBlock_sse2, which every x86-64 runs, did not answer 12"
has 'PairBlockFinder: 12 12 12 12' || fail "PairBlockFinder did not find the needle at 12 in every suffix"
has 'PairBlockFinderCi: 2 2 12 12' || fail "PairBlockFinderCi did not find the needle at 2, then at 12"
wrong=$(printf '%s\n' "$out" | grep -E '^PairBlock_[a-z0-9]+: ' | grep -vx 'PairBlock_[a-z0-9]*: 12'
        printf '%s\n' "$out" | grep -E '^PairBlockCi_[a-z0-9]+: ' | grep -vx 'PairBlockCi_[a-z0-9]*: 2')
[ -z "$wrong" ] || fail "wrong answers: $wrong"

if [ -n "$width" ]; then
  has "dispatched to $width" || fail "expected to dispatch to $width"
  wider=no
  for w in sse2 avx2 avx512 avx512vbmi; do
    if [ $wider = yes ]; then
      has "PairBlock_$w, PairBlockCi_$w: not run on this processor" || fail "$w not reported as not run"
    else
      has "PairBlock_$w: 12" || fail "PairBlock_$w not run up to $width"
      has "PairBlockCi_$w: 2" || fail "PairBlockCi_$w not run up to $width"
    fi
    [ "$w" = "$width" ] && wider=yes
  done
  [ $wider = yes ] || { echo "check_find.sh: no width named '$width'" >&2; exit 2; }
fi
echo "pairblock_find: right answers"
