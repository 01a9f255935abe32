#!/usr/bin/env bash
# The product's cost through its VST 2 library in the render host with the
# kernels forced to processor level 7 (the base builds), level 8 (the AVX2
# builds) and the machine's own level, one after the other on the same
# machine (blocks of 32, 64 and 512 samples at 48 kHz). The level is passed
# on with --cpu-level; it can only lower the machine's level.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3} bash scripts/build.sh release vexholt-render vexholt_vst2 >/dev/null
host=build/release/tools/render/vexholt-render
plugin=${1:-build/release/plugins/Vexholt.so}
repeats=${REPEATS:-5}
for level in 7 8 9; do
  echo "== kernels at processor level $level (or the machine's, if lower)"
  "$host" "$plugin" --bench --repeats "$repeats" --cpu-level "$level"
done
