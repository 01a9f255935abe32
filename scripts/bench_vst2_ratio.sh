#!/usr/bin/env bash
# Times a VST 2 plug-in library of ours and Debian's lsp stereo compressor
# side by side through the render host, at 48 kHz with 512-sample blocks on
# the same input, and prints the cost ratio (ours / lsp). The library is the
# first argument; by default the product, Vexholt.so.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3} bash scripts/build.sh release vexholt-render vexholt_vst2 >/dev/null
host=build/release/tools/render/vexholt-render
ours="${1:-build/release/plugins/Vexholt.so}"
lsp=$(dpkg -L lsp-plugins-vst 2>/dev/null | grep '/compressor-stereo\.so$' || true)
if [ -z "$lsp" ]; then
  echo "bench_vst2_ratio: lsp-plugins-vst is not installed" >&2
  exit 1
fi
# The nanoseconds per stereo frame at 512-sample blocks, from the host's table.
cost() { "$host" "$1" --bench --repeats "${REPEATS:-5}" | awk '$1 == "512" { print $3 }'; }
a=$(cost "$ours")
b=$(cost "$lsp")
echo "ns per stereo frame at 48 kHz, 512-sample blocks:"
echo "  $(basename "$ours"): $a"
echo "  $(basename "$lsp"): $b"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio (ours / lsp): %.3f\n", a / b }'
