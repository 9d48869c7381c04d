#!/bin/sh
# Runs a test on an emulated processor model with Debian's qemu-user.
#
# usage: run.sh MODEL DISPATCHED_FORMS emulate PROGRAM [ARG...]
#        run.sh MODEL DISPATCHED_FORMS host COMMAND [ARG...]
#
# First prints what MODEL dispatches to (DISPATCHED_FORMS run under it: the
# PairBlock width and glibc's strstr variant), then:
#   emulate  runs PROGRAM itself under qemu-x86_64 -cpu MODEL;
#   host     runs COMMAND on this processor with QEMU_CPU=MODEL and
#            SEARCHBENCH_EMULATOR (qemu-x86_64's path) in its environment,
#            for a test that starts the program it checks through them.
# The emulator runs with address randomisation off (setarch -R): a program
# that re-executes itself to turn it off (searchsweep) would otherwise exec
# its own file outside the emulator, on this processor.
# Exits 77, CTest's skip, when qemu-x86_64 is not installed.
set -u
if [ $# -lt 4 ]; then
  echo "usage: run.sh MODEL DISPATCHED_FORMS emulate|host COMMAND [ARG...]" >&2
  exit 2
fi
model=$1 probe=$2 how=$3
shift 3
qemu=$(command -v qemu-x86_64) || { echo "qemu-x86_64 not installed (Debian's qemu-user): skipped"; exit 77; }
export QEMU_CPU="$model" SEARCHBENCH_EMULATOR="$qemu"
printf 'qemu-x86_64 -cpu %s: ' "$model"
setarch -R "$qemu" "$probe" || { echo "FAIL: $probe under -cpu $model"; exit 1; }
case $how in
  emulate) exec setarch -R "$qemu" "$@" ;;
  host) exec setarch -R "$@" ;;
  *) echo "run.sh: emulate or host, not '$how'" >&2; exit 2 ;;
esac
