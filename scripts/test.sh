#!/usr/bin/env bash
# Sets up, builds and runs every test of one variant (release by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# CTest runs a few more tests than there are cores: the editor rigs and the
# host's GUI spend most of their time waiting for a window's next paint, and
# would otherwise leave cores idle (on two cores, half the time).
jobs=$(( $(nproc) + 4 ))
if [ "${1:-}" = --jobs ]; then
  echo "$jobs"
  exit 0
fi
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
  # Everything the stage runs is built in one go, so that no build's last
  # steps leave cores idle on their own.
  extra=()
  [ "$variant" = tsan ] && extra=(test_dsp test_tools_render test_hosts_aax)
  bash scripts/build.sh "$variant" "${only[@]/#/test_}" "${extra[@]}"
  regex="^($(IFS='|'; echo "${only[*]}"))\$"
  ctest --test-dir "build/$variant" --output-on-failure -j"$jobs" -R "$regex"
  if [ "$variant" = tsan ]; then
    # Of the signal-processing tests only the EQ owner lock crosses threads.
    "build/tsan/tests/test_dsp" --gtest_brief=1 --gtest_filter='KEqOwnerLock.*'
    # The product's two libraries, loaded as hosts load them, with a
    # processing thread beside a thread that sets, saves and loads.
    "build/tsan/tools/render/test_tools_render" --gtest_brief=1 --gtest_filter='Entries/HostEntryThreads.*:RenderHostThreads.*'
    # The product's AAX library through the fake AAX host: blocks beside a
    # main thread that sets, reads, saves and loads.
    "build/tsan/tests/test_hosts_aax" --gtest_brief=1 --gtest_filter='AaxEntryThreads.*'
    # The product's editor open in a host window while audio runs (XTest
    # input under a private Xvfb), through both views. Under the race
    # checker the time goes to the GL stack, not to our code: each new GL
    # context costs it seconds (the driver's large allocations, each one
    # checked). So the driver's own accesses are left out
    # (ignore_noninstrumented_modules) and it draws on the calling thread
    # (LP_NUM_THREADS=0) while the drag and the key run on GL; the fifty
    # open and close cycles and the state loads on a host thread beside the
    # open editor run with GPU acceleration off ("GPU.xml" in a data home of
    # their own), the software painter in place of the GL drawer and
    # everything else of ours the same.
    tsan_editor="halt_on_error=1:suppressions=$PWD/tests/tools/render/tsan_gl.supp"
    LP_NUM_THREADS=0 TSAN_OPTIONS="$tsan_editor:ignore_noninstrumented_modules=1" \
      bash scripts/with_xvfb.sh build/tsan/tools/render/test_tools_render --gtest_brief=1 \
      --gtest_filter='*ProductEditor.ADragged*:*ProductEditor.AKey*'
    data_home=$(mktemp -d)
    trap 'rm -rf "$data_home"' EXIT
    mkdir -p "$data_home/Tarnwick"
    echo '<GPU Enable="0"/>' > "$data_home/Tarnwick/GPU.xml"
    XDG_DATA_HOME="$data_home" TSAN_OPTIONS="$tsan_editor" \
      bash scripts/with_xvfb.sh build/tsan/tools/render/test_tools_render --gtest_brief=1 \
      --gtest_filter='*ProductEditor.Opens*:*ProductEditor.StateLoads*'
  fi
else
  bash scripts/build.sh "$variant"
  # Under the sanitizers the GoogleTest programs run in a shuffled order (CI
  # runs the release build's in another; GoogleTest prints the seed to
  # replay), and the checks of the source text alone, which the release
  # stage ran, are left out.
  case "$variant" in
    asan)
      if ! GTEST_SHUFFLE=1 ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE '^source$'; then
        # LeakSanitizer's own stop-the-world tracer now and then crashes at a
        # program's exit ("Tracer caught signal 11"), a fault of the runtime
        # seen with the GL driver's idle threads still alive: the program's
        # tests had all run, its leak check had not. Such a program runs once
        # more, whole; any other failure stands.
        retry=$(bash scripts/lsan_tracer_crashes.sh build/asan/Testing/Temporary)
        [ -n "$retry" ] || exit 1
        echo "test: asan: LeakSanitizer's tracer crashed at the exit of: $retry; running them again"
        GTEST_SHUFFLE=1 ctest --test-dir build/asan --output-on-failure -j"$jobs" -R "^($retry)\$"
      fi ;;
    *) ctest --test-dir "build/$variant" --output-on-failure -j"$jobs" ;;
  esac
fi
