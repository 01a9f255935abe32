#!/usr/bin/env bash
# Resident memory per instance after the first (ten instances, each fed one
# second of audio), for the product's VST 3 and VST 2 libraries and the peers,
# each in a fresh process so that one library's freed memory never lends
# itself to the next.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/release/bench/bench_InstanceMemoryBench}
for name in Product ProductVst2 LspStereoCompressor ZamStereoCompressor; do
  "$bench" --benchmark_filter="^$name/" 2>/dev/null | grep -E "^$name/" || true
done
