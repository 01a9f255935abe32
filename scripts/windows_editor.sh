#!/usr/bin/env bash
# Opens the product's editor under Wine, in vexholt-render.exe's own Win32
# window, through the Windows build's Vexholt.dll and Vexholt.vst3: once with
# a resize and a screenshot each, with a fader and a knob dragged by X input
# (the host must see their parameters move), then open and closed 50 times
# while audio runs. A private Xvfb (scripts/with_xvfb.sh, stopped by its
# process id) is Wine's display; the Wine prefix is thrown away afterwards.
# Screenshots land in build/windows/screenshots/. Needs build/windows built.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build/windows
render="$windows/tools/render/vexholt-render.exe"
vst2="$windows/plugins/Vexholt.dll"
vst3="$windows/plugins/Vexholt.vst3"
for file in "$render" "$vst2" "$vst3/Contents/x86_64-win/Vexholt.vst3"; do
  [ -f "$file" ] || { echo "windows editor: $file is not built" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}" ]; then exec bash scripts/with_xvfb.sh bash "$0" "$@"; fi
export PATH="/usr/lib/wine:$PATH"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vexholt-wine-XXXXXX")
server_started=0
cleanup() {
  [ "$server_started" = 1 ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 300 wine64 wineboot -i >/dev/null 2>&1
server_started=1
shots="$windows/screenshots"
mkdir -p "$shots"
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}
failed=0
# The last run's output, for the checks after it.
last_run="$prefix/last-run.log"
run() {
  local name="$1"
  shift
  echo "windows editor: $name"
  if ! timeout 120 wine64 "$render" "$@" 2>&1 | tr -d '\r' | tee "$last_run" | sed 's/^/  /'; then
    echo "windows editor: $name FAILED"
    failed=1
  fi
}
# A control dragged with the X server's own input (XTest through xdotool;
# Wine turns it into the editor's mouse messages) from a point of the
# editor 48 pixels up. Notes the size the X server gives Wine's frame window,
# which is where X input can reach the editor.
x_size="$prefix/x-size"
drag() {
  local x="$1" y="$2" window=""
  rm -f "$x_size"
  for _ in $(seq 1 100); do
    window=$(xdotool search --name "vexholt-render editor" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || return 0
  sleep 2
  xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w " x " h}' >"$x_size"
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in $(seq 1 12); do
    xdotool mousemove --window "$window" "$x" $((y - step * 4))
    sleep 0.05
  done
  xdotool mouseup 1
}
# Drags a control and checks that the host saw its parameter move, and
# that the X window is as large as the editor (all of it takes input).
dragged() {
  local kind="$1" what="$2" x="$3" y="$4" parameter="$5" plugin="$6"
  drag "$x" "$y" &
  run "$kind $what dragged" "$(windows_path "$plugin")" --editor --seconds 5
  wait
  local editor x_window
  editor=$(sed -n 's/^editor open: \([0-9]* x [0-9]*\)$/\1/p' "$last_run")
  x_window=$(cat "$x_size" 2>/dev/null || echo "not found")
  if [ "$editor" != "$x_window" ]; then
    echo "windows editor: $kind: the X window is $x_window, the editor $editor: X input misses part of it"
    failed=1
  fi
  local moved
  moved=$(sed -n "s/^host edits: parameter [0-9]* \"$parameter\" from \([0-9.]*\) to \([0-9.]*\)$/\1 \2/p" "$last_run")
  if [ -z "$moved" ] || [ "${moved% *}" = "${moved#* }" ]; then
    echo "windows editor: $kind: dragging the $what did not move \"$parameter\" for the host"
    failed=1
  fi
}
for plugin in "$vst2" "$vst3"; do
  kind=vst2
  [ "$plugin" = "$vst3" ] && kind=vst3
  run "$kind open, screenshot" "$(windows_path "$plugin")" --editor --seconds 2 \
    --screenshot "$(windows_path "$shots/editor_$kind.png")"
  run "$kind resize" "$(windows_path "$plugin")" --editor --seconds 2 --editor-size 900x700 \
    --screenshot "$(windows_path "$shots/editor_${kind}_resized.png")"
  if command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
    # The input gain fader's thumb, and the Turbo knob below the editor's
    # first 400 rows.
    dragged "$kind" fader 66 253 "Input gain" "$plugin"
    dragged "$kind" knob 410 440 "Turbo" "$plugin"
  fi
  run "$kind 50 open and close cycles" "$(windows_path "$plugin")" --editor --editor-cycles 50 --seconds 10
done
# The software drawer's editor, drawn by the Linux build and by the Windows
# build, pixel for pixel: both told to paint without OpenGL ("GPU.xml" with
# Enable 0 in the user data folders), the VST 2 editor opened for the same
# time with the same steady input.
linux_render=build/release/tools/render/vexholt-render
linux_vst2=build/release/plugins/Vexholt.so
if [ -x "$linux_render" ] && [ -f "$linux_vst2" ]; then
  data=$(mktemp -d "${TMPDIR:-/tmp}/vexholt-data-XXXXXX")
  mkdir -p "$data/Tarnwick"
  echo '<GPU Enable="0"/>' >"$data/Tarnwick/GPU.xml"
  appdata="$(ls -d "$prefix"/drive_c/users/*/AppData/Roaming | head -n1)"
  mkdir -p "$appdata/Tarnwick"
  cp "$data/Tarnwick/GPU.xml" "$appdata/Tarnwick/GPU.xml"
  XDG_DATA_HOME="$data" timeout 300 "$linux_render" "$linux_vst2" --editor --seconds 3 \
    --screenshot "$shots/editor_software_linux.png" >/dev/null
  run "vst2 software screenshot" "$(windows_path "$vst2")" --editor --seconds 3 \
    --screenshot "$(windows_path "$shots/editor_software_windows.png")"
  rm -rf "$data" "$appdata/Tarnwick"
  echo "windows editor: software screenshots, Linux and Windows:"
  python3 scripts/png_pixels_equal.py "$shots/editor_software_linux.png" "$shots/editor_software_windows.png" ||
    failed=1
fi
[ "$failed" -eq 0 ]
