#!/usr/bin/env bash
# Sets up, builds and runs every test of one variant (release by default).
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-release}"
bash scripts/setup.sh
bash scripts/build.sh "$variant"
case "$variant" in
  asan) export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ;;
  tsan) export TSAN_OPTIONS=halt_on_error=1 ;;
esac
ctest --test-dir "build/$variant" --output-on-failure -j"$(nproc)" ${CTEST_LABELS:+-L "$CTEST_LABELS"}
