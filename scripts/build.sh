#!/usr/bin/env bash
# Configures and builds one variant: release (default), asan, tsan or fuzz.
# Further arguments name the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-release}"
shift || true
case "$variant" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXHOLT_SANITIZE=address) ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXHOLT_SANITIZE=thread) ;;
  fuzz)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXHOLT_SANITIZE=fuzzer
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
dir="build/$variant"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" ${1:+--target "$@"} -- -j"$(nproc)"
