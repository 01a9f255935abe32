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
  # The test programs' own files compile without optimisation
  # (VEXHOLT_TESTS_OPTIMIZE): they only drive the libraries, which keep the
  # variant's level, and their compile time is most of a build's.
  release) flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2" -DVEXHOLT_TESTS_OPTIMIZE=-O0) ;;
  # There the test programs' own files carry no line tables either (a
  # fifth of their compile): a report names their functions, and the
  # libraries' frames, where the faults are looked for, keep their lines.
  asan)    flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" -DVEXHOLT_SANITIZE=address
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "-DVEXHOLT_TESTS_OPTIMIZE=-O0 -g0") ;;
  tsan)    flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" -DVEXHOLT_SANITIZE=thread
                  "-DVEXHOLT_TESTS_OPTIMIZE=-O0 -g0") ;;
  # The benchmarks stay on Linux. This build checks that the code builds and
  # behaves the same on Windows (its renders are compared with the Linux
  # build's, within -120 dBFS): -O1 is enough for that.
  windows) flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1" -DVEXHOLT_BENCH=OFF
                  -DVEXHOLT_TESTS_OPTIMIZE=-O0 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW64.cmake")
           bash scripts/windows_deps.sh ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
# The sanitizer builds link with lld where it is installed: their many
# large test and fuzz programs link several times faster. (The release
# build keeps the system's linker: the tests' allocation counter relies on
# its rules for which of the program's symbols the plug-ins bind to.)
case "$variant" in
  asan|tsan) command -v ld.lld >/dev/null && flags+=(-DVEXHOLT_LINKER=lld) ;;
esac
dir="build/$variant"
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the checkout are hashed relative to it, so another clone or
  # worktree of the same sources hits the same entries; the test programs'
  # precompiled GoogleTest header is cacheable only with these sloppinesses.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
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
