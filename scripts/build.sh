#!/usr/bin/env bash
# Configures and builds one variant: release (default), asan or tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-release}"
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXHOLT_SANITIZE=address) ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXHOLT_SANITIZE=thread) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
dir="build/$variant"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
