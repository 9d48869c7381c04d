#!/bin/sh
# The sweep's smoke test (sweep/tests/smoke_test.sh) with searchsweep emulated:
# run through qemu/run.sh's host mode, which sets SEARCHBENCH_EMULATOR and
# QEMU_CPU. Then says which strstr variant the run named and checks, from
# its JSON, that the PairBlock forms of WIDTH and narrower ran and every
# wider one was listed as skipped: a run that escaped the emulator would have
# run this processor's forms.
#
# usage: sweep_smoke.sh SEARCHSWEEP OUTPUT_PREFIX WIDTH [CONTENDER...]
set -u
sweep=$1 out=$2 width=$3
shift 3
here=$(dirname "$0")
: "${SEARCHBENCH_EMULATOR:?run through qemu/run.sh MODEL PROBE host}"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$SEARCHBENCH_EMULATOR" "$sweep" >"$out.searchsweep"
chmod +x "$out.searchsweep"
sh "$here/../sweep/tests/smoke_test.sh" "$out.searchsweep" "$out" "$@" || exit 1
python3 - "$out.json" "$width" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))
widths = ["sse2", "avx2", "avx512", "avx512vbmi"]
top = widths.index(sys.argv[2])
context = run["context"]
print("strstr variant:", context.get("strstr variant", "(not recorded)"))
ran = {b["name"].split("/")[0] for b in run["benchmarks"]}
skipped = {k.split()[1].split("/")[0] for k in context if k.startswith("skipped ")}
bad = []
for fold in ("PairBlock_", "PairBlockCi_"):
    for i, w in enumerate(widths):
        form = fold + w
        if i <= top and form not in ran:
            bad.append(form + " did not run")
        if i > top and (form in ran or form not in skipped):
            bad.append(form + " was not skipped")
print("PairBlock forms run:", ", ".join(sorted(f for f in ran if f.startswith("PairBlock"))))
for b in bad:
    print("FAIL:", b)
sys.exit(1 if bad else 0)
PY
