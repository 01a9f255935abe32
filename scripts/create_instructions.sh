#!/usr/bin/env bash
# Counts the instructions one instance of the product costs from creation to
# release (created through the VST 3 factory, initialised, set up for 48 kHz
# and blocks of 512, stopped, released; the library's first instance, which
# builds what later ones share, is not counted) under callgrind, with the
# functions that carry the most of it: their own instructions (TOP rows,
# default 30) and, with INCLUSIVE=1, their inclusive ones.
# OUT=FILE keeps callgrind's file for callgrind_annotate --tree=both.
# Instruction counts do not depend on how busy the machine is.
set -euo pipefail
cd "$(dirname "$0")/.."
top=${TOP:-30}
bench=build/release/bench/bench_ProductFactoryBench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='*CreateStartRelease*' \
  "$bench" --benchmark_filter='^Product$' --benchmark_min_time=0.000001 \
  --benchmark_out="$work/run.json" --benchmark_out_format=json >/dev/null 2>"$work/log"
[ -n "${OUT:-}" ] && cp "$work/out" "$OUT"
inclusive=no
[ "${INCLUSIVE:-0}" = 1 ] && inclusive=yes
callgrind_annotate --threshold=100 --inclusive="$inclusive" "$work/out" >"$work/annotate.txt"
python3 - "$work/annotate.txt" "$work/run.json" "$top" <<'PY'
import json, re, sys
runs = json.load(open(sys.argv[2]))["benchmarks"]
count = max(1, int(runs[0]["iterations"]))
total, rows = 0, []
for line in open(sys.argv[1]):
    m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(\S.*)$", line)
    if not m:
        continue
    value = int(m.group(1).replace(",", ""))
    name = re.sub(r"^\?\?\?:", "", re.sub(r"\s*\[[^\]]*\]$", "", m.group(2)))
    if name.startswith("PROGRAM TOTALS"):
        total = value
    else:
        rows.append((value, name))
print("instructions per instance: %.2f M (%d instances)" % (total / count / 1e6, count))
print("%9s %6s  function" % ("M", "%"))
for value, name in sorted(rows, reverse=True)[: int(sys.argv[3])]:
    print("%9.3f %6.2f  %s" % (value / count / 1e6, 100.0 * value / max(total, 1), name[:150]))
PY
