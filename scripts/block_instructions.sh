#!/usr/bin/env bash
# Counts the instructions the product spends inside the host's process entry
# (callgrind, VST 2 library, defaults, 2 s of the test program at 48 kHz) at
# blocks of SMALL and LARGE frames (default 32 and 512) and splits them into
# the fixed work per block and the work per stereo frame, with the functions
# that carry the most of the fixed work (their own instructions, TOP rows,
# default 40). Extra arguments go to the render host (--param, --automate).
# Instruction counts do not depend on how busy the machine is.
set -euo pipefail
cd "$(dirname "$0")/.."
small=${SMALL:-32}
large=${LARGE:-512}
top=${TOP:-40}
host=build/release/tools/render/vexholt-render
library=${LIBRARY:-build/release/plugins/Vexholt.so}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for block in "$small" "$large"; do
  valgrind --tool=callgrind --callgrind-out-file="$work/$block.out" --toggle-collect='*ProcessReplacingEntry*' \
    "$host" "$library" --seconds 2 --block "$block" --no-restore "$@" >/dev/null 2>"$work/$block.log"
  callgrind_annotate --threshold=100 --inclusive=no "$work/$block.out" >"$work/$block.txt"
done
python3 - "$work/$small.txt" "$work/$large.txt" "$small" "$large" "$top" <<'PY'
import collections, re, sys
frames = 96000.0
def load(path):
    costs, total = collections.Counter(), 0
    for line in open(path):
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(\S.*)$", line)
        if not m:
            continue
        value = int(m.group(1).replace(",", ""))
        if m.group(2).startswith("PROGRAM TOTALS"):
            total = value
        else:
            # The function's name without its library.
            costs[re.sub(r"^\?\?\?:", "", re.sub(r"\s*\[[^\]]*\]$", "", m.group(2)))] += value
    return total, costs
small, large, top = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
(ts, cs), (tl, cl) = load(sys.argv[1]), load(sys.argv[2])
ns, nl = frames / small, frames / large
def split(a, b):
    fixed = (a - b) / (ns - nl)
    return fixed, (b - nl * fixed) / frames
fixed, per_frame = split(ts, tl)
print("instructions inside the process entry: %.0f a block + %.1f a stereo frame" % (fixed, per_frame))
print("a %d-frame block: %.0f, a %d-frame block: %.0f" % (small, fixed + small * per_frame, large, fixed + large * per_frame))
rows = sorted(((split(cs[k], cl[k]), k) for k in set(cs) | set(cl)), reverse=True)
print("%9s %9s  function (own instructions)" % ("per block", "per frame"))
for (f, p), k in rows[:top]:
    print("%9.0f %9.2f  %s" % (f, p, k[:140]))
PY
