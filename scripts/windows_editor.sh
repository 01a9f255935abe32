#!/usr/bin/env bash
# Opens the product's editor under Wine, in vexholt-render.exe's own Win32
# window, through the Windows build's Vexholt.dll and Vexholt.vst3: once with
# a resize and a screenshot each, with a fader and a knob dragged by X input
# (the host must see their parameters move), then open and closed 50 times
# while audio runs; then a screenshot each through the OpenGL drawer and the
# software drawer. A private Xvfb (scripts/with_xvfb.sh, stopped by its
# process id) is Wine's display and, through its GLX, Wine's OpenGL; the Wine
# prefix is thrown away afterwards. Screenshots land in
# build/windows/screenshots/. Needs build/windows built.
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
# The editor painting in software ("GPU.xml" with Enable 0 in the prefix's
# user data folder) or, without the file, through OpenGL where it can.
appdata="$(ls -d "$prefix"/drive_c/users/*/AppData/Roaming | head -n1)"
software_painting() {
  if [ "$1" = on ]; then
    mkdir -p "$appdata/Tarnwick"
    echo '<GPU Enable="0"/>' >"$appdata/Tarnwick/GPU.xml"
  else
    rm -rf "$appdata/Tarnwick"
  fi
}
for plugin in "$vst2" "$vst3"; do
  kind=vst2
  [ "$plugin" = "$vst3" ] && kind=vst3
  # Under Wine an OpenGL child window shows nothing (below), so the host's
  # screenshots are taken of the software painting; the drags and the 50
  # cycles run through OpenGL.
  software_painting on
  run "$kind open, screenshot" "$(windows_path "$plugin")" --editor --seconds 2 \
    --screenshot "$(windows_path "$shots/editor_$kind.png")"
  run "$kind resize" "$(windows_path "$plugin")" --editor --seconds 2 --editor-size 900x700 \
    --screenshot "$(windows_path "$shots/editor_${kind}_resized.png")"
  software_painting off
  if command -v xdotool >/dev/null && command -v xwininfo >/dev/null; then
    # The input gain fader's thumb, and the Turbo knob below the editor's
    # first 400 rows.
    dragged "$kind" fader 66 253 "Input gain" "$plugin"
    dragged "$kind" knob 410 440 "Turbo" "$plugin"
  fi
  run "$kind 50 open and close cycles" "$(windows_path "$plugin")" --editor --editor-cycles 50 --seconds 10
done
# The editor through OpenGL, the default wherever a window gets a context:
# Wine's opengl32 over the private Xvfb's GLX (Mesa's software rasteriser).
# Wine's traces show that the editor's window context joined the global one
# and that its frames were swapped. Wine 8 shows no OpenGL child window
# there: a child window's GL drawable is an offscreen X window whose frame is
# copied at each swap into the X drawable of the window's device context,
# which a child window does not have, and the copy fails (BadDrawable on
# CopyArea); so the host's own screenshot of the embedded editor stays black
# under Wine (kept as editor_gl_windows_host.png), while a top-level window's
# frames show (test_platform's Win32GlContext). The picture OpenGL drew is
# read from that offscreen X window while the editor is open.
gl_log="$shots/editor_gl_windows.wine.log"
rm -f "$shots/editor_gl_windows.png"
echo "windows editor: vst2 OpenGL screenshot"
WINEDEBUG="-all,+wgl,+x11drv" timeout 120 wine64 "$render" "$(windows_path "$vst2")" --editor --seconds 8 \
  --screenshot "$(windows_path "$shots/editor_gl_windows_host.png")" 2>"$gl_log" | tr -d '\r' | sed 's/^/  /' &
gl_run=$!
# Once the editor has drawn a while: its drawable is the last one made.
for _ in $(seq 1 300); do
  swapped=$(grep -c 'wglSwapBuffers (' "$gl_log" 2>/dev/null || true)
  [ "${swapped:-0}" -ge 60 ] && break
  kill -0 "$gl_run" 2>/dev/null || break
  sleep 0.1
done
# Wine may make more than one child drawable as the editor opens: the newest
# that can be read is the editor's.
read_gl=0
for attempt in 1 2 3; do
  for drawable in $(grep -o 'created child [0-9a-f]*' "$gl_log" | cut -d' ' -f3 | tac || true); do
    if python3 scripts/x11_window_png.py "0x$drawable" "$shots/editor_gl_windows.png" 2>/dev/null |
      sed 's/^/  OpenGL picture: /'; then
      read_gl=1
      break 2
    fi
  done
  sleep 1
done
if [ "$read_gl" = 0 ]; then
  echo "windows editor: the OpenGL picture could not be read (Wine's traces: $gl_log)"
  failed=1
fi
if wait "$gl_run"; then
  joined=$(grep -c 'wglShareLists (' "$gl_log" || true)
  swapped=$(grep -c 'wglSwapBuffers (' "$gl_log" || true)
  unshown=$(grep -c 'got ignored error 9 req 62$' "$gl_log" || true)
  echo "windows editor: OpenGL: $joined window contexts joined the global one, $swapped frames swapped," \
    "$unshown frame copies refused by the X server"
  if [ "$joined" -eq 0 ] || [ "$swapped" -eq 0 ]; then
    echo "windows editor: the editor did not paint through OpenGL (Wine's traces: $gl_log)"
    failed=1
  fi
else
  echo "windows editor: vst2 OpenGL screenshot FAILED (Wine's traces: $gl_log)"
  failed=1
fi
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
  software_painting on
  XDG_DATA_HOME="$data" timeout 300 "$linux_render" "$linux_vst2" --editor --seconds 3 \
    --screenshot "$shots/editor_software_linux.png" >/dev/null
  run "vst2 software screenshot" "$(windows_path "$vst2")" --editor --seconds 3 \
    --screenshot "$(windows_path "$shots/editor_software_windows.png")"
  rm -rf "$data"
  software_painting off
  echo "windows editor: software screenshots, Linux and Windows:"
  python3 scripts/png_pixels_equal.py "$shots/editor_software_linux.png" "$shots/editor_software_windows.png" ||
    failed=1
fi
# The two drawers' pictures on Windows need not match bit for bit (OpenGL
# smooths edges its own way, by a few levels): only told.
if [ -f "$shots/editor_gl_windows.png" ] && [ -f "$shots/editor_software_windows.png" ]; then
  echo "windows editor: OpenGL and software screenshots on Windows:"
  python3 scripts/png_pixels_equal.py "$shots/editor_gl_windows.png" "$shots/editor_software_windows.png" || true
fi
[ "$failed" -eq 0 ]
