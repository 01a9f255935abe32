#!/usr/bin/env bash
# Sets up, builds and runs every test of one variant (release by default).
set -euo pipefail
cd "$(dirname "$0")/.."
variant="${1:-release}"
echo "test: $variant: set-up, build, then every test"
bash scripts/setup.sh
only=()
case "$variant" in
  asan) export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ;;
  # The race checker runs the thread-heavy code: the runtime (platform, core)
  # and the plug-in's cross-thread paths (parameter changes, undo, link
  # expressions).
  tsan) export TSAN_OPTIONS=halt_on_error=1; only=(platform core plugin modulation) ;;
esac
if [ ${#only[@]} -gt 0 ]; then
  bash scripts/build.sh "$variant" "${only[@]/#/test_}"
  regex="^($(IFS='|'; echo "${only[*]}"))\$"
  ctest --test-dir "build/$variant" --output-on-failure -j"$(nproc)" -R "$regex"
  if [ "$variant" = tsan ]; then
    # Of the signal-processing tests only the EQ owner lock crosses threads.
    bash scripts/build.sh tsan test_dsp
    "build/tsan/tests/test_dsp" --gtest_brief=1 --gtest_filter='KEqOwnerLock.*'
    # The product's two libraries, loaded as hosts load them, with a
    # processing thread beside a thread that sets, saves and loads.
    bash scripts/build.sh tsan test_tools_render
    "build/tsan/tools/render/test_tools_render" --gtest_brief=1 --gtest_filter='Entries/HostEntryThreads.*'
    # The product's editor open in a host window while audio runs (XTest
    # input under a private Xvfb), through the VST 3 view: the races live in
    # the plug-in and its editor, which both views share, and each editor
    # test costs the race checker minutes (the GL stack's every allocation
    # is checked), so five open and close cycles instead of fifty.
    VEXHOLT_EDITOR_CYCLES=5 \
      TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tests/tools/render/tsan_gl.supp" \
      bash scripts/with_xvfb.sh build/tsan/tools/render/test_tools_render --gtest_brief=1 \
      --gtest_filter='*ProductEditor*Vst3'
  fi
else
  bash scripts/build.sh "$variant"
  ctest --test-dir "build/$variant" --output-on-failure -j"$(nproc)"
fi
