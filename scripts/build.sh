#!/usr/bin/env bash
# Configures and builds one variant: release (default), asan (clang, with the fuzz targets), tsan, or
# windows (64-bit Windows with MinGW-w64; its libraries come from scripts/windows_deps.sh).
# Further arguments name the targets to build (default: all); JOBS caps the parallel compile jobs.
# Uses ccache when it is installed (a second build of the same sources is then
# quick); CCACHE_DISABLE=1 turns it off for one build.
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-release}"
shift || true
case "$variant" in
  # Optimised, asserts kept; sanitizer builds keep line tables for their reports.
  release) flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2") ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" -DVEXHOLT_SANITIZE=address
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" -DVEXHOLT_SANITIZE=thread) ;;
  # The same optimisation as release; the benchmarks stay on Linux.
  windows) flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2" -DVEXHOLT_BENCH=OFF
                  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW64.cmake")
           bash scripts/windows_deps.sh ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
dir="build/$variant"
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
jobs="${JOBS:-$(nproc)}"
if [ ! -f "$dir/build.ninja" ]; then
  echo "build: configuring $dir ($variant)"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
echo "build: $dir, ${*:-all targets}, $jobs jobs"
# Each line: steps done of all, per cent, seconds so far.
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t %p %es] }"
cmake --build "$dir" ${1:+--target "$@"} -- -j"$jobs"
