#!/usr/bin/env bash
# Where the resident heap of an instance after the first goes, by call site:
# runs the instance memory bench (ten instances of the product's VST 3 library,
# or NAME: Product, ProductVst2) with a preloaded recorder of heap blocks and
# sums the blocks the nine later instances hold by the functions that made
# them. FRAMES (default 2) names a site by that many functions. Pages a block
# maps for itself (mmap) are not heap and not in the sum.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-Product}
bench=${BENCH:-build/release/bench/bench_InstanceMemoryBench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O1 -shared -fPIC -Wall -Wextra -o "$work/sites.so" tools/memory/AllocationSites.cpp -ldl
VEXHOLT_ALLOCATION_SITES="$work/sites.txt" LD_PRELOAD="$work/sites.so" \
  timeout 300 "$bench" --benchmark_filter="^$name/" >/dev/null 2>&1
python3 tools/memory/allocation_sites.py "$work/sites.txt" 9 "${FRAMES:-2}" "${ROWS:-40}"
