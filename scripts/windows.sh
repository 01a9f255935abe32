#!/usr/bin/env bash
# The Windows stage: installs the cross tools and Wine (scripts/setup.sh
# windows), builds the windows variant into build/windows/, checks the plug-in
# libraries' exports and imports, runs its test programs under Wine in a
# private, throw-away prefix, headless, and compares the product's renders
# under Wine with the Linux build's (scripts/windows_render.sh) when that is
# built. Prints each program's result and the stage's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/setup.sh windows
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
bash scripts/build.sh windows
# The plug-in libraries show a host only their entries and import nothing
# but the system's DLLs (their dependencies are linked in).
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|ws2_32|winmm|opengl32|glu32|msvcrt|comdlg32|shlwapi|bcrypt|uuid|api-ms-win-[a-z0-9-]+)\.dll$'
check_library() {
  local file="$1"
  shift
  local dump exports imports
  dump=$(x86_64-w64-mingw32-objdump -p "$file")
  exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^\t\[ *[0-9]+\]/ {print $NF; next} on && !/^\t/ {on = 0}' <<<"$dump" | sort | paste -sd' ')
  imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u)
  local expected
  expected=$(printf '%s\n' "$@" | sort | paste -sd' ')
  if [ "$exports" != "$expected" ]; then
    echo "windows: $file exports \"$exports\", not \"$expected\""
    return 1
  fi
  if grep -Ev "$system_dlls" <<<"$imports" | grep -q .; then
    echo "windows: $file imports $(grep -Ev "$system_dlls" <<<"$imports" | paste -sd' ')"
    return 1
  fi
  echo "windows: $(basename "$file"): exports $exports; imports $(paste -sd' ' <<<"$imports")"
}
plugins=build/windows/plugins
check_library "$plugins/Vexholt.dll" VSTPluginMain main
check_library "$plugins/Vexholt.vst3/Contents/x86_64-win/Vexholt.vst3" GetPluginFactory InitDll ExitDll
check_library "$plugins/Vexholt.aaxplugin/Contents/x64/Vexholt.aaxplugin" ACFRegisterPlugin ACFRegisterComponent \
  ACFGetClassFactory ACFCanUnloadNow ACFStartup ACFShutdown ACFGetSDKVersion KAAXDispatchCreateInstance \
  KAAXDispatchCreateGUI KAAXDispatchGetPluginInformation KAAXProcessCallback
# Debian keeps the 64-bit loader beside its libraries.
export PATH="/usr/lib/wine:$PATH"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vexholt-wine-XXXXXX")
server_started=0
cleanup() {
  [ "$server_started" = 1 ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display: the tests need none, and Wine must not look for one.
unset DISPLAY WAYLAND_DISPLAY
timeout 300 wine64 wineboot -i >/dev/null 2>&1
server_started=1
# The Win32 window system's own tests, its GL contexts' and drawer's, and
# those of the layers above it on the real system (touch input, the
# clipboard, the system's file dialogs and the settings menu's question
# through them, the VST 2 editor's resize of the host's windows), need a
# display: Wine's, on a private Xvfb (stopped by its process id), whose GLX
# Wine's OpenGL draws through, in a prefix of their own. They wait on the display most of the
# time: they run beside the programs below, and their result is told after
# theirs.
display_tests=(test_platform:Win32WindowSystem.*:Win32GlContext.* test_gui_drawing:Win32GlDrawer.*
  test_gui:Win32TouchInput.*:Win32Clipboard.*:Win32SystemFileDialog.* test_hosts_vst2:Win32Vst2HostWindows.*
  test_plugin_product:Win32SettingsMenu.*)
display_log=build/windows/tests/display.wine.log
rm -f "$display_log.rc"
display_pid=""
if command -v Xvfb >/dev/null && [ -f build/windows/tests/test_platform.exe ]; then
  { if bash scripts/with_xvfb.sh bash -c 'WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/vexholt-wine-XXXXXX")"
      export WINEPREFIX; timeout 300 wine64 wineboot -i >/dev/null 2>&1
      code=0
      for test in "$@"; do
        program="build/windows/tests/${test%%:*}.exe"
        [ -f "$program" ] || continue
        echo "== $program ${test#*:}"
        timeout 300 wine64 "$program" --gtest_brief=1 --gtest_filter="${test#*:}" || code=1
      done
      wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"; exit $code' display "${display_tests[@]}" >"$display_log" 2>&1
    then echo 0 >"$display_log.rc"; else echo 1 >"$display_log.rc"; fi; } &
  display_pid=$!
fi
# The programs run side by side in the one prefix; each
# writes its log, and its result is told in the order of the programs.
run_program() {
  local program="$1" name log
  name=$(basename "$program" .exe)
  log="build/windows/tests/$name.wine.log"
  if VEXHOLT_TEST_DATA="$(winepath -w tests/data 2>/dev/null || echo tests/data)" \
     timeout 600 wine64 "$program" --gtest_brief=1 >"$log" 2>&1; then
    echo 0 >"$log.rc"
  else
    echo 1 >"$log.rc"
  fi
}
programs=(build/windows/tests/test_*.exe)
# Two more than cores: a program waits on Wine's server part of its time.
jobs=$(( $(nproc) + 2 ))
pids=()
for program in "${programs[@]}"; do
  [ -f "$program" ] || continue
  while [ "${#pids[@]}" -ge "$jobs" ]; do
    wait -n "${pids[@]}" || true
    # Only the programs still running stay in the list (waiting for one
    # already waited for is an error).
    running=()
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running+=("$pid"); done
    pids=("${running[@]}")
  done
  run_program "$program" &
  pids+=($!)
done
wait "${pids[@]}"
failed=0
passed=0
for program in "${programs[@]}"; do
  [ -f "$program" ] || continue
  name=$(basename "$program" .exe)
  log="build/windows/tests/$name.wine.log"
  if [ "$(cat "$log.rc" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
    echo "windows: $name passed ($(grep -o '[0-9]* tests from' "$log" | head -n1 | cut -d' ' -f1) tests)"
  else
    failed=$((failed + 1))
    echo "windows: $name FAILED (log: $log)"
    tail -n 30 "$log"
  fi
done
if [ -n "$display_pid" ]; then
  wait "$display_pid" || true
  if [ "$(cat "$display_log.rc" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
    echo "windows: the window system's tests passed with a display (${display_tests[*]})"
  else
    failed=$((failed + 1))
    echo "windows: the window system's tests FAILED with a display (log: $display_log)"
    tail -n 30 "$display_log"
  fi
fi
# The product's renders under Wine against the Linux build's, when that is
# built (CI's test stage builds it).
if [ -f build/release/tools/render/vexholt-render ] && [ -f build/release/plugins/Vexholt.so ]; then
  if bash scripts/windows_render.sh; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "windows: the renders under Wine differ from the Linux build's"
  fi
fi
end=$(date +%s)
echo "windows: $((end - start)) s wall"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
