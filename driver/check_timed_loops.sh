#!/usr/bin/env bash
# Checks the machine code of every timed block in the searchbench binary:
#   - 16 functions hold a timed block, one per test of the plan;
#   - each has 6 CPUIDs: one before each of the 4 stamps and before each loop;
#   - each has two loops closed by `decl LoopCounter` + `jne`, both starting
#     on a 16-byte boundary, the first of them empty;
#   - the timed loop holds exactly one call and one store into Results, and the
#     calls are the plan's routines, none folded away or moved out of the loop.
# Usage: check_timed_loops.sh OBJDUMP BINARY
set -euo pipefail
objdump=$1
binary=$2

callees=$("$objdump" -d --no-show-raw-insn -C "$binary" | awk '
function fail(message) { print "FAIL " name ": " message; failed = 1 }
function analyse(   i, decls, cpuids, calls, stores, start, f, a, callee) {
  decls = 0; cpuids = 0
  for (i = 1; i <= count; i++) {
    if (text[i] ~ /\tcpuid/) cpuids++
    if (text[i] ~ /\tdecl .*<LoopCounter>/ && text[i + 1] ~ /\tjne /) {
      decls++
      split(text[i + 1], f, " "); loop_start[decls] = f[3]; loop_end[decls] = i
      split(text[i], a, ":"); decl_at[decls] = a[1]; gsub(/ /, "", decl_at[decls])
    }
  }
  if (decls == 0) return
  blocks++
  if (decls != 2) { fail(decls " loops on LoopCounter, want 2"); return }
  if (cpuids != 6) fail(cpuids " cpuid, want 6")
  if (loop_start[1] !~ /0$/ || loop_start[2] !~ /0$/) fail("loops at " loop_start[1] " and " loop_start[2] ": not 16-byte aligned")
  if (loop_start[1] != decl_at[1]) fail("the reference loop is not empty")
  calls = 0; stores = 0; start = 0
  for (i = 1; i < loop_end[2]; i++) {
    split(text[i], a, ":"); gsub(/ /, "", a[1])
    if (a[1] == loop_start[2]) start = 1
    if (!start) continue
    if (text[i] ~ /\tcall /) { calls++; callee = text[i]; sub(/.*</, "", callee); sub(/[(>@+].*/, "", callee) }
    if (text[i] ~ /\tmov +%eax,.*<Results/) stores++
  }
  if (calls != 1 || stores != 1) fail(calls " calls and " stores " result stores in the timed loop, want 1 and 1")
  print callee
}
/>:$/ { analyse(); name = $0; count = 0; next }
{ text[++count] = $0 }
END { analyse(); if (blocks != 16) fail("found " blocks " timed blocks, want 16"); if (failed) exit 1 }
') || { echo "$callees"; exit 1; }

expected="BMKestrum BMiKestrum BMiKestrum BMiKestrum BoyerMoore BoyerMoore InStringV InstrCi InstrCi InstrCi InstrCi InstrQX finstr istring strcasestr strstr"
actual=$(echo "$callees" | sort | tr '\n' ' ' | sed 's/ $//')
if [[ "$actual" != "$expected" ]]; then
  echo "timed loops call: $actual"
  echo "the plan calls:   $expected"
  exit 1
fi
echo "16 timed blocks: 6 CPUIDs each, both loops 16-byte aligned, one call and one store per iteration"
