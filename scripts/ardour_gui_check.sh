#!/usr/bin/env bash
# Vexholt in Debian's Ardour 7 as a user meets it, through its GUI:
#   bash scripts/ardour_gui_check.sh [BUILD_DIR]   (default build/release)
# For Vexholt.vst3 and Vexholt.so in turn: a session made headless (Ardour's
# Lua session tool: a stereo track with a steady tone into the plug-in,
# saved) is opened by the GUI on the dummy backend under a private Xvfb and
# window manager (both started and stopped by process id), with a fresh
# data folder of the plug-in. The plug-in's editor is opened from the
# mixer strip; xdotool drags a knob, the pad in both axes and an order tile;
# the parameters the host holds are read through Ardour's Lua window
# (Window > Scripting); the GUI exports, saves, and the saved session is
# exported headless: both exports must sound the same. Then the first-run
# sequence that once left a white editor: the editor closed, "Edit with
# generic controls...", closed, the editor opened again: it must not be
# white. The plug-in's editor opens at the desktop text scale 120 dpi (set
# once Ardour's own window is up, so Ardour keeps its layout): its window
# must keep the design's aspect and be painted to its last row and column.
# Pictures of the generic controls at Attack 0, 0.25 and 1 stay with the
# screenshots. With the editor open again: the value dialog, the message
# about a text that is no value, a control's help and the preset window each
# open over the editor, and a name typed for a new preset shows as it is
# typed; the zoom entries 50 %, 75 % and 100 % each give the editor its
# size, and the host's window around it shows no black strip.
# Prints what it checked; exits 1 on any difference, 77 (skipped)
# where Ardour, Xvfb, openbox or xdotool is missing. Ardour always runs
# under timeout. Screenshots of each step stay in $VEXHOLT_GUI_SHOTS when set.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" 2>/dev/null && pwd)" || { echo "ardour_gui_check: no build folder ${1:-build/release}"; exit 1; }
skip() {
  echo "ardour_gui_check: skipped: $1"
  exit 77
}
for tool in ardour ardour7-lua Xvfb openbox xdotool xwininfo xprop python3; do
  command -v "$tool" > /dev/null || skip "$tool is not installed"
done
scanners=/usr/lib/ardour7
[ -x "$scanners/ardour-vst3-scanner" ] || skip "Ardour 7's scanners are not installed"
[ -d "$build/plugins/Vexholt.vst3" ] && [ -f "$build/plugins/Vexholt.so" ] ||
  { echo "ardour_gui_check: no Vexholt.vst3 and Vexholt.so in $build/plugins"; exit 1; }

work=$(mktemp -d)
shots="${VEXHOLT_GUI_SHOTS:-$work/shots}"
mkdir -p "$shots"
xvfb_pid="" wm_pid="" ardour_pid=""
stop() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2> /dev/null && wait "$ardour_pid" 2> /dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null && wait "$wm_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap stop EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# --- the display: a private Xvfb (it picks a free number) and openbox.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3> "$work/display" > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  number=$(tr -dc '0-9' < "$work/display")
  [ -n "$number" ] && xwininfo -root -display ":$number" > /dev/null 2>&1 && break
  sleep 0.05
done
[ -n "${number:-}" ] || { echo "ardour_gui_check: Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
openbox --sm-disable > /dev/null 2>&1 &
wm_pid=$!
sleep 1

shot() { python3 "$here/x11_window_png.py" "$(xwininfo -root | awk '/Window id/ {print $4}')" "$shots/$1.png" > /dev/null 2>&1; }
# Waits (at most $2 seconds) for a shown window whose name matches $1; prints its id.
window_named() {
  local id
  for _ in $(seq 1 $((${2:-20} * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
# The absolute position of a window's client area: "X Y".
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
# Clicks at a point of a window (client coordinates).
click_in() {
  local o
  read -r ox oy <<< "$(origin "$1")"
  xdotool mousemove $((ox + $2)) $((oy + $3)) click "${4:-1}"
}
# A double click there (one command: two clicks well within the toolkit's
# double-click time).
double_click_in() {
  read -r ox oy <<< "$(origin "$1")"
  xdotool mousemove $((ox + $2)) $((oy + $3))
  sleep 0.3
  xdotool click --repeat 2 --delay 60 1
}
# Drags from (x, y) of a window by (dx, dy) in steps, the left button held.
drag_in() {
  local id=$1 x=$2 y=$3 dx=$4 dy=$5 ox oy
  read -r ox oy <<< "$(origin "$id")"
  xdotool mousemove $((ox + x)) $((oy + y))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in $(seq 1 12); do
    xdotool mousemove $((ox + x + dx * step / 12)) $((oy + y + dy * step / 12))
    sleep 0.04
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
  xdotool mousemove 5 5
}

# --- the Lua window: a loader typed once runs $work/cmd.lua on each Run.
lua_window=""
open_lua_window() {
  local main
  main=$(window_named " - Ardour$") || return 1
  xdotool windowactivate --sync "$main" > /dev/null 2>&1
  # Window > Scripting.
  click_in "$main" 298 11
  sleep 1
  local o
  read -r _ oy <<< "$(origin "$main")"
  click_in "$main" 320 422
  lua_window=$(window_named "Lua - Ardour" 10) || return 1
  xdotool windowmove "$lua_window" 0 700
  sleep 0.5
  click_in "$lua_window" 300 150
  xdotool key ctrl+a Delete
  xdotool type --delay 5 "local f = io.open(\"$work/cmd.lua\") local c = f:read(\"*a\") f:close() assert(load(c))()"
}
# Runs Lua code in the GUI; its output file is $work/lua.out.
run_lua() {
  {
    echo "local out = io.open(\"$work/lua.out.tmp\", \"w\")"
    echo "local ok, err = pcall(function()"
    cat
    echo "end)"
    echo "if not ok then out:write(\"ERROR \", tostring(err), \"\\n\") end"
    echo "out:close() os.rename(\"$work/lua.out.tmp\", \"$work/lua.out\")"
  } > "$work/cmd.lua"
  rm -f "$work/lua.out"
  xdotool windowactivate --sync "$lua_window" > /dev/null 2>&1
  click_in "$lua_window" 18 347
  for _ in $(seq 1 150); do
    [ -f "$work/lua.out" ] && return 0
    sleep 0.2
  done
  echo "(the Lua window did not answer)"
  return 1
}
# Every parameter of the track's Vexholt as the host holds it: "index value" lines.
lua_params() {
  run_lua << 'EOF'
  local r = Session:route_by_name("Tone")
  for i = 0, 8 do
    local p = r:nth_plugin(i)
    if p:isnil() then break end
    if p:display_name() == "Vexholt" then
      for k = 0, 16 do out:write(k, " ", ARDOUR.LuaAPI.get_processor_param(p, k, true), "\n") end
    end
  end
EOF
  cat "$work/lua.out"
}
param() { awk -v k="$2" '$1 == k {print $2}' <<< "$1"; }

# --- the export: four seconds of the tone as a WAV file.
export_lua() {  # export_lua FOLDER NAME: Lua that exports with the session at hand ($1 Session or s)
  cat << EOF
  local e = $1:simple_export()
  e:set_name("$3")
  e:set_folder("$2")
  e:set_range(0, 48000 * 4)
  assert(e:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV preset")
  assert(e:check_outputs(), "no outputs to export")
  assert(e:run_export(), "the export failed")
EOF
}
# RMS of a WAV file's last two seconds, in dB (16-bit or float PCM).
rms_db() {
  python3 - "$1" << 'EOF'
import math, struct, sys, wave
w = wave.open(sys.argv[1])
n, ch, width = w.getnframes(), w.getnchannels(), w.getsampwidth()
data = w.readframes(n)
if width == 2:
    samples = [v / 32768.0 for v in struct.unpack('<%dh' % (len(data) // 2), data)]
else:
    samples = [v / 8388608.0 for v in (int.from_bytes(data[i:i + 3], 'little', signed=True) for i in range(0, len(data), 3))]
tail = samples[-2 * 48000 * ch:]
print('%.3f' % (10 * math.log10(max(sum(v * v for v in tail) / max(len(tail), 1), 1e-20))))
EOF
}

# The order code that follows from dragging the first tile of the playing
# order (code c of four models) to the end; the strip's codes spread over
# the host's 0..1 as code / 24.
moved_code() {
  python3 - "$1" << 'EOF'
import sys
code, n = int(sys.argv[1]), 4
pool, order = list(range(n)), []
for p in range(n - 1):
    code, digit = divmod(code, n - p)
    order.append(pool.pop(digit))
order.append(pool[0])
order.append(order.pop(0))
pool, digits = list(range(n)), []
for item in order:
    digits.append(pool.index(item))
    pool.remove(item)
code = 0
for p in range(n - 2, -1, -1):
    code = code * (n - p) + digits[p]
print(code)
EOF
}

# Checks of an editor window's picture (its pixels read by
# x11_window_png.py, whose PNG rows are unfiltered RGB): "white" holds when
# nearly all its pixels are white; "edges" when its last row and last column
# are not the black of the host's window below it. Prints what it found.
picture_check() {  # picture_check white|edges WINDOW
  python3 "$here/x11_window_png.py" "$2" "$work/check.png" > /dev/null 2>&1 || return 1
  python3 - "$1" "$work/check.png" << 'EOF'
import struct, sys, zlib
mode, d = sys.argv[1], open(sys.argv[2], 'rb').read()
pos, idat = 8, b''
while pos < len(d):
    n = struct.unpack('>I', d[pos:pos + 4])[0]
    t = d[pos + 4:pos + 8]
    if t == b'IHDR':
        w, h = struct.unpack('>II', d[pos + 8:pos + 16])
    if t == b'IDAT':
        idat += d[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * 3
def px(x, y):
    at = y * (stride + 1) + 1 + x * 3
    return raw[at:at + 3]
if mode == 'white':
    total = count = 0
    for y in range(h):
        row = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        total += sum(row)
        count += len(row)
    mean = total / (255.0 * max(count, 1))
    print('mean brightness %.3f' % mean)
    sys.exit(0 if mean > 0.95 else 1)
row = sum(1 for x in range(w) if px(x, h - 1) == b'\0\0\0')
column = sum(1 for y in range(h) if px(w - 1, y) == b'\0\0\0')
print('%d of %d pixels of the last row and %d of %d of the last column black' % (row, w, column, h))
sys.exit(0 if row < w / 10 and column < h / 10 else 1)
EOF
}
is_white() { picture_check white "$1"; }
painted_to_edges() { picture_check edges "$1"; }

# The plug-in's editor: the largest window without children of its own
# inside the plug-in's window (the host's windows around it, a VST 2
# host's socket among them, hold the editor).
editor_window() {
  local plugin_window=$1
  xwininfo -tree -id "$plugin_window" | awk '
    /^ +0x[0-9a-f]+ / {
      split($0, a, ")  "); split(a[2], g, "+"); split(g[1], s, "x");
      n++; id[n] = $1; area[n] = s[1] * s[2]; leaf[n] = 1; next }
    / child(ren)?:$/ { if (n) leaf[n] = 0 }
    END { for (i = 1; i <= n; i++) if (leaf[i] && area[i] > best) { best = area[i]; pick = id[i] } print pick }'
}

# Sets main (the main window) and ardour_pid, so not run in a subshell.
start_gui() {  # start_gui SESSION_FILE LOG
  timeout 900 ardour -n -a "$1" > "$2" 2>&1 &
  ardour_pid=$!
  # Its first start asks for the audio system: the dummy backend.
  main=""
  for _ in $(seq 1 120); do
    main=$(xdotool search --onlyvisible --name " - Ardour$" 2> /dev/null | head -1)
    [ -n "$main" ] && break
    local setup
    setup=$(xdotool search --onlyvisible --name "Audio/MIDI Setup" 2> /dev/null | head -1)
    if [ -n "$setup" ]; then
      sleep 1
      click_in "$setup" 284 50
      sleep 0.7
      xdotool key Down Down Return
      sleep 1.5
      read -r w h <<< "$(size "$setup")"
      click_in "$setup" $((w - 60)) $((h - 30))
      sleep 3
      continue
    fi
    # A message about the engine's device: acknowledged.
    local dialog
    dialog=$(xdotool search --onlyvisible --name '^$' 2> /dev/null | while read -r id; do
      read -r w h <<< "$(size "$id")"
      [ "$w" -gt 200 ] && [ "$h" -gt 60 ] && echo "$id"
    done | head -1)
    [ -n "$dialog" ] && { xdotool windowactivate --sync "$dialog" > /dev/null 2>&1; xdotool key Return; }
    sleep 0.5
  done
  [ -n "$main" ] || return 1
  xdotool windowmove "$main" 0 0
  sleep 1
}

# Closed as a user closes it: the window manager's close key (the window
# gets its delete message).
close_window() {
  xdotool windowactivate --sync "$1" > /dev/null 2>&1
  xdotool key alt+F4
  sleep 1.5
}

stop_gui() {
  [ -n "$ardour_pid" ] && kill "$ardour_pid" 2> /dev/null && wait "$ardour_pid" 2> /dev/null
  ardour_pid=""
}

# --- touch mode: values the plug-in restores are no touch of the user's.
# With every setting's automation lane in Touch mode and the transport
# rolling, a host-side state load (an Ardour preset of the plug-in, the
# road of a session's restore), the plug-in's own preset arrow and an A/B
# switch must write no automation; a drag of a knob still writes its lane.
# Leaves the lanes empty and in Manual, and the transport stopped.
vexholt_lua='local r = Session:route_by_name("Tone") local p for i = 0, 8 do local q = r:nth_plugin(i) if q:isnil() then break end if q:display_name() == "Vexholt" then p = q end end
local function lane(k) return p:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, k), false) end'
# Lanes grown from the first list of lane_events lines to the second:
# "index before after" lines.
lanes_grown() { awk 'NR == FNR {b[$1] = $2; next} $2 > b[$1] {print $1, b[$1], $2}' <(echo "$1") <(echo "$2"); }
# "index events" lines: how many automation events each setting's lane holds.
lane_events() {
  { echo "$vexholt_lua"; echo 'for k = 0, 16 do local ac = lane(k) if not ac:isnil() then out:write(k, " ", ac:alist():events():size(), "\n") end end'; } | run_lua
  cat "$work/lua.out"
}
touch_mode_check() {  # touch_mode_check KIND EDITOR_WINDOW EDITOR_WIDTH
  local kind=$1 editor=$2 ew=$3 base events written
  tpx() { echo $(($1 * ew / 1280)); }
  { echo "$vexholt_lua"; cat << 'EOF'
for k = 0, 16 do local ac = lane(k) if not ac:isnil() then ac:alist():clear_list() ac:set_automation_state(ARDOUR.AutoState.Touch) end end
p:to_insert():plugin(0):save_preset("touch check")
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
out:write("rolling\n")
EOF
  } | run_lua
  grep -q rolling "$work/lua.out" || { fail "$kind: touch mode: the lanes were not set up ($(cat "$work/lua.out"))"; return; }
  sleep 1
  # Ardour puts guard points into each lane as the transport starts in
  # Touch mode: what follows is counted from there.
  base=$(lane_events)
  # The plug-in's next preset, then slot B and back to A.
  click_in "$editor" "$(tpx 825)" "$(tpx 103)"
  sleep 1
  click_in "$editor" "$(tpx 167)" "$(tpx 103)"
  sleep 1
  click_in "$editor" "$(tpx 99)" "$(tpx 103)"
  sleep 1
  # The state the host saved, loaded by the host.
  { echo "$vexholt_lua"; cat << 'EOF'
local pl = p:to_insert():plugin(0)
local ps = pl:preset_by_label("touch check")
assert(ps and ps.valid, "no preset")
pl:load_preset(ps)
out:write("loaded\n")
EOF
  } | run_lua
  grep -q loaded "$work/lua.out" || fail "$kind: touch mode: the host's preset did not load ($(cat "$work/lua.out"))"
  sleep 1.5
  events=$(lane_events)
  written=$(lanes_grown "$base" "$events" | wc -l)
  shot "$kind-touch-mode"
  if [ -z "$events" ] || grep -q ERROR <<< "$events"; then
    fail "$kind: touch mode: the lanes could not be read ($events)"
  elif [ "$written" -eq 0 ]; then
    ok "$kind: touch mode: a host state load, a preset and an A/B switch wrote no automation"
  else
    fail "$kind: touch mode: loads and switches wrote automation into $written lane(s) (index, events before, after): $(lanes_grown "$base" "$events" | tr '\n' ' ')"
  fi
  # A drag of the Turbo knob writes its lane. Not for VST 2: Ardour 7.3
  # crashes in its tempo map when a VST 2 editor's begin edit, which comes
  # on Ardour's own VST 2 event-loop thread, starts a touch while the
  # transport rolls (any plug-in's; found here, left to Ardour).
  if [ "$kind" = vst2 ]; then
    echo "   $kind: touch mode: the drag is not tried (Ardour 7.3 crashes on a VST 2 editor's touch while rolling)"
    touch_mode_end
    return
  fi
  drag_in "$editor" "$(tpx 821)" "$(tpx 890)" 0 -50
  sleep 1
  events=$(lane_events)
  if lanes_grown "$base" "$events" | awk '$1 == 5 {found = 1} END {exit found ? 0 : 1}'; then
    ok "$kind: touch mode: a drag of Turbo still writes its lane ($(awk '$1 == 5 {print $2}' <<< "$events") events)"
  else
    fail "$kind: touch mode: the drag of Turbo wrote no automation ($(tr '\n' ' ' <<< "$events"))"
  fi
  touch_mode_end
}
# The transport stopped, the lanes empty and in Manual again.
touch_mode_end() {
  { echo "$vexholt_lua"; cat << 'EOF'
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
for k = 0, 16 do local ac = lane(k) if not ac:isnil() then ac:set_automation_state(ARDOUR.AutoState.Off) ac:alist():clear_list() end end
EOF
  } | run_lua
}

scenario() {  # scenario vst3|vst2
  local kind=$1 dir="$work/$1"
  mkdir -p "$dir"
  export HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
  export ARDOUR_FPU_FLAGS=95  # Ardour's AVX-512 mixing routines are left out (see the design notes)
  mkdir -p "$HOME/.vst3" "$dir/lxvst" "$XDG_CONFIG_HOME/ardour7" "$XDG_DATA_HOME"
  # No first-run assistant, and the dummy backend offered.
  touch "$XDG_CONFIG_HOME/ardour7/.a7"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n    <Option name="hide-dummy-backend" value="0"/>\n  </Config>\n</Ardour>\n' \
    > "$XDG_CONFIG_HOME/ardour7/config"
  local type
  if [ "$kind" = vst3 ]; then
    cp -r "$build/plugins/Vexholt.vst3" "$HOME/.vst3/"
    find "$HOME/.vst3" -name '*.so' -exec touch -d '1 hour ago' {} +
    LD_LIBRARY_PATH=$scanners timeout 60 "$scanners/ardour-vst3-scanner" -f "$HOME/.vst3/Vexholt.vst3" > /dev/null 2>&1
    type=VST3
  else
    cp "$build/plugins/Vexholt.so" "$dir/lxvst/"
    touch -d '1 hour ago' "$dir/lxvst/Vexholt.so"
    export LXVST_PATH="$dir/lxvst"
    LD_LIBRARY_PATH=$scanners timeout 60 "$scanners/ardour-vst-scanner" -f "$dir/lxvst/Vexholt.so" > /dev/null 2>&1
    type=LXVST
  fi
  echo "== $kind: Vexholt ($type) in Ardour's GUI"
  # The session, made headless.
  cat > "$dir/make.lua" << EOF
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s = create_session("$dir/session", "gui", 48000)
assert(s, "no session")
local tl = s:new_audio_track(2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local t = tl:front()
local gen = ARDOUR.LuaAPI.new_luaproc(s, "SinGen")
assert(not gen:isnil(), "no tone generator")
t:add_processor_by_index(gen, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param(gen, 0, 220)
ARDOUR.LuaAPI.set_processor_param(gen, 1, -6)
local p = ARDOUR.LuaAPI.new_plugin(s, "Vexholt", ARDOUR.PluginType.$type, "")
assert(not p:isnil(), "Ardour did not find Vexholt")
t:add_processor_by_index(p, 1, nil, true)
ARDOUR.LuaAPI.usleep(600000)
s:save_state("", false, false, false, false, false)
print("SAVED")
t = nil tl = nil gen = nil p = nil
close_session()
EOF
  if ! timeout 120 ardour7-lua "$dir/make.lua" > "$dir/make.log" 2>&1 || ! grep -q SAVED "$dir/make.log"; then
    fail "$kind: the headless session was not made: $(grep -v '^$' "$dir/make.log" | tail -3)"
    return
  fi
  local main
  # Ardour reads the desktop's text scale when it starts: it starts at the
  # server's own, and the plug-in, which connects when its editor first
  # opens, finds 120 dpi.
  xprop -root -remove RESOURCE_MANAGER 2> /dev/null
  start_gui "$dir/session/gui.ardour" "$dir/gui.log" || { shot "$kind-no-gui"; fail "$kind: Ardour's GUI did not open the session"; stop_gui; return; }
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t120\n')"
  shot "$kind-01-session"
  # The mixer, and the plug-in's editor from its strip (a double click).
  click_in "$main" 1325 71
  sleep 2
  shot "$kind-02-mixer"
  double_click_in "$main" 321 263
  local plugin_window editor
  plugin_window=$(window_named "Tone: Vexholt" 15) || { shot "$kind-no-editor"; fail "$kind: the double click opened no plug-in window"; stop_gui; return; }
  xdotool windowmove "$plugin_window" 760 300
  sleep 2
  editor=$(editor_window "$plugin_window")
  read -r ew eh <<< "$(size "$editor")"
  shot "$kind-03-editor"
  ok "$kind: the editor opened from the mixer strip (${ew}x${eh})"
  # At 120 dpi the design's 640 x 590 is 800 wide; the height follows the
  # design's aspect (1280 x 1180), as the editor reports it to the host.
  if [ "$ew" = 800 ] && [ "$eh" = $((ew * 1180 / 1280)) ]; then
    ok "$kind: at 120 dpi the editor's window keeps the design's aspect (${ew}x${eh})"
  else
    fail "$kind: at 120 dpi the editor's window is ${ew}x${eh}, the design's aspect at 800 wide is 800x$((800 * 1180 / 1280))"
  fi
  if painted_to_edges "$editor" > "$dir/edges.txt"; then
    ok "$kind: the editor paints its whole window ($(cat "$dir/edges.txt"))"
  else
    fail "$kind: the editor leaves its window's edge unpainted ($(cat "$dir/edges.txt"))"
  fi
  # The window the host made around it (the editor's parent), for the
  # record: Ardour 7.3 makes a VST 2 editor's window the reported height
  # plus a fixed 40 pixels for its own bar, and its socket takes what the
  # bar leaves (a strip below the editor where the bar is lower).
  local host_window hw hh
  host_window=$(xwininfo -children -id "$editor" | awk '/Parent window id/ {print $4}')
  if [ -n "$host_window" ]; then
    read -r hw hh <<< "$(size "$host_window")"
    echo "   $kind: the host's window around the editor is ${hw}x${hh}$([ "$hh" -gt "$eh" ] && echo ", $((hh - eh)) rows below the editor are the host's")"
  fi
  if is_white "$editor" > "$dir/white.txt"; then fail "$kind: the first editor is white ($(cat "$dir/white.txt"))"; fi
  open_lua_window || { shot "$kind-no-lua"; fail "$kind: no Lua window"; stop_gui; return; }
  local before after
  before=$(lua_params)
  # Design pixels of the editor (1280 x 1180 at 100 %) to the window's.
  px() { echo $(($1 * ew / 1280)); }
  # The Turbo knob, dragged up.
  drag_in "$editor" "$(px 821)" "$(px 890)" 0 -50
  # The pad's dot, dragged right and up.
  drag_in "$editor" "$(px 639)" "$(px 462)" 60 -70
  # The first order tile dropped on the last.
  drag_in "$editor" "$(px 475)" "$(px 754)" $(($(px 805) - $(px 475))) 0
  sleep 1
  shot "$kind-04-dragged"
  after=$(lua_params)
  local name index
  for pair in 5:Turbo 0:X 1:Y 7:Order; do
    index=${pair%%:*} name=${pair#*:}
    if awk -v a="$(param "$before" "$index")" -v b="$(param "$after" "$index")" 'BEGIN {exit (a - b > 1e-4 || b - a > 1e-4) ? 0 : 1}'; then
      ok "$kind: the host sees $name move ($(param "$before" "$index") to $(param "$after" "$index"))"
    else
      fail "$kind: the host's $name stayed at $(param "$after" "$index") after its drag"
    fi
  done
  local code_before code_after expected
  code_before=$(awk -v v="$(param "$before" 7)" 'BEGIN {printf "%d", int(v * 24) % 24}')
  code_after=$(awk -v v="$(param "$after" 7)" 'BEGIN {printf "%d", int(v * 24) % 24}')
  expected=$(moved_code "$code_before")
  if [ "$code_after" = "$expected" ]; then
    ok "$kind: the order drag plays order code $code_after (first of code $code_before moved to the end)"
  else
    fail "$kind: after dragging the first tile to the end the host's Order $(param "$after" 7) plays code $code_after, the drag of code $code_before gives $expected"
  fi
  # Help over the Attack knob.
  help_check "$kind" "$plugin_window" "$editor" "$(px 828)" "$(px 1085)"
  # The GUI's export, then the session saved (after some audio cycles, so
  # that every change has reached the plug-in's state).
  mkdir -p "$dir/export"
  export_lua Session "$dir/export" gui | run_lua
  [ -f "$dir/export/gui.wav" ] || fail "$kind: the GUI's export wrote nothing ($(cat "$work/lua.out" 2> /dev/null))"
  sleep 0.6
  echo 'Session:save_state("", false, false, false, false, false)' | run_lua
  grep -q ERROR "$work/lua.out" && fail "$kind: the GUI did not save the session ($(cat "$work/lua.out"))"
  # The first-run sequence: the editor closed, the generic controls opened
  # from the processor's context menu and closed, the editor opened again.
  close_window "$plugin_window"
  click_in "$main" 321 263 3
  sleep 1
  shot "$kind-05-context-menu"
  generic_item "$main"
  local generic
  if generic=$(window_named "Tone: Vexholt" 10); then
    shot "$kind-06-generic"
    # Attack's text as Ardour's generic controls show it, at the ends and
    # at 0.25 (the plug-in's text with its unit, "1.6 ms" there): kept as
    # pictures, Ardour's Lua has no call for a plug-in parameter's text.
    xdotool windowmove "$generic" 0 0
    for v in 0 0.25 1; do
      printf 'local r = Session:route_by_name("Tone")\nfor i = 0, 8 do local p = r:nth_plugin(i) if p:isnil() then break end if p:display_name() == "Vexholt" then ARDOUR.LuaAPI.set_processor_param(p, 9, %s) end end\n' "$v" | run_lua
      sleep 0.7
      python3 "$here/x11_window_png.py" "$generic" "$shots/$kind-06-generic-attack-$v.png" > /dev/null 2>&1
    done
    echo "   $kind: the generic controls at Attack 0, 0.25 and 1: $shots/$kind-06-generic-attack-*.png"
    close_window "$generic"
    ok "$kind: the generic controls opened and closed"
  else
    fail "$kind: \"Edit with generic controls...\" opened no window"
  fi
  double_click_in "$main" 321 263
  if plugin_window=$(window_named "Tone: Vexholt" 15); then
    sleep 2
    editor=$(editor_window "$plugin_window")
    shot "$kind-07-editor-again"
    if is_white "$editor" > "$dir/white.txt"; then
      fail "$kind: the editor opened after the generic controls is white ($(cat "$dir/white.txt"))"
    else
      ok "$kind: the editor opened again after the generic controls is drawn ($(cat "$dir/white.txt"))"
    fi
    editor_windows_check "$kind" "$editor"
    editor_sizes_check "$kind" "$plugin_window"
    # Last, after the saved session and the sizes: its rolling transport and
    # the host preset it saves stay out of the session reloaded below, and
    # the preset's name out of the host window's bar the sizes measure.
    editor=$(editor_window "$plugin_window")
    touch_mode_check "$kind" "$editor" "$(size "$editor" | cut -d' ' -f1)"
  else
    fail "$kind: the editor did not open again"
  fi
  stop_gui
  # The saved session exported headless: it must sound as the GUI played.
  cat > "$dir/export.lua" << EOF
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s = load_session("$dir/session", "gui")
assert(s, "the saved session did not load")
ARDOUR.LuaAPI.usleep(600000)
local r = s:route_by_name("Tone")
for i = 0, 8 do
  local p = r:nth_plugin(i)
  if p:isnil() then break end
  if p:display_name() == "Vexholt" then
    for k = 0, 16 do print("PARAM", k, ARDOUR.LuaAPI.get_processor_param(p, k, true)) end
  end
end
p = nil r = nil
$(export_lua s "$dir/export" headless)
print("EXPORTED")
close_session()
EOF
  timeout 180 ardour7-lua "$dir/export.lua" > "$dir/export.log" 2>&1
  if ! grep -q EXPORTED "$dir/export.log" || [ ! -f "$dir/export/headless.wav" ]; then
    fail "$kind: the headless export of the saved session failed: $(grep -v '^$' "$dir/export.log" | tail -3)"
    return
  fi
  local reloaded
  reloaded=$(awk '$1 == "PARAM" {print $2, $3}' "$dir/export.log")
  for index in 0 1 5 7; do
    if awk -v a="$(param "$after" "$index")" -v b="$(param "$reloaded" "$index")" 'BEGIN {exit (a - b > 1e-4 || b - a > 1e-4) ? 1 : 0}'; then
      ok "$kind: parameter $index reloads as the GUI held it ($(param "$after" "$index"))"
    else
      fail "$kind: parameter $index was $(param "$after" "$index") in the GUI and reloads as $(param "$reloaded" "$index")"
    fi
  done
  local gui_db headless_db
  gui_db=$(rms_db "$dir/export/gui.wav")
  headless_db=$(rms_db "$dir/export/headless.wav")
  if awk -v a="$gui_db" -v b="$headless_db" 'BEGIN {exit (a - b > 0.1 || b - a > 0.1) ? 1 : 0}'; then
    ok "$kind: the GUI's export and the reloaded session's sound the same (RMS $gui_db and $headless_db dB)"
  else
    fail "$kind: the GUI's export has RMS $gui_db dB, the reloaded session's $headless_db dB"
  fi
}

# Help over a knob, both ways a user asks for it: "Help" in the knob's
# menu (a right click, its second row) and F1 over the knob after a click on
# it, with the plug-in window's keyboard pass-through on (the keyboard
# button at its top right, 23 pixels from its right edge), so Ardour hands
# F1 to the plug-in. Each must bring up the "Help" box, which Return over it
# closes. A box that names the parameter only is narrow; the knob's help
# text ("How fast the detectors follow ...") makes it wider than 400 pixels.
help_check() {  # help_check KIND PLUGIN_WINDOW EDITOR X Y (the knob's centre in the editor's pixels)
  local kind=$1 plugin_window=$2 editor=$3 x=$4 y=$5 pw ph
  # The box the last step should have shown, checked and closed.
  expect_help() {  # expect_help SHOT WHAT
    local box bx by bw bh
    if box=$(window_named "^Help$" 10); then
      read -r bx by <<< "$(origin "$box")"
      read -r bw bh <<< "$(size "$box")"
    fi
    if [ -n "$box" ] && [ "$bw" -gt 400 ]; then
      shot "$kind-$1"
      ok "$kind: $2 shows the knob's help"
    else
      shot "$kind-no-$1"
      fail "$kind: $2 showed no help box, or one with the knob's name only"
    fi
    [ -n "$box" ] || return 0
    xdotool mousemove $((bx + bw / 2)) $((by + bh / 2))
    sleep 0.3
    xdotool key Return
    sleep 1
  }
  click_in "$editor" "$x" "$y" 3
  sleep 1
  xdotool key Down Down Return
  expect_help help-menu "\"Help\" in the knob's menu"
  read -r pw ph <<< "$(size "$plugin_window")"
  click_in "$plugin_window" $((pw - 23)) 16
  sleep 0.5
  click_in "$editor" "$x" "$y"
  sleep 0.5
  xdotool key F1
  expect_help help-f1 "F1 over the clicked knob"
}

# --- the editor's sizes and the windows it opens (called with the editor open).
# The settings menu's zoom entries, chosen as a user does: a right click on
# the editor's free lower left corner opens the menu at the pointer; the
# entry's row is a click (entry 0: 50 %, 1: 75 %, 2: 100 %, 3: 150 %, 4:
# 200 %; rows of 24 pixels at 120 dpi, the first zoom row 130 below the
# menu's top; in a control's parameter menu "Help" is 58 below its top).
choose_zoom() {  # choose_zoom EDITOR ENTRY
  local ox oy w h
  read -r ox oy <<< "$(origin "$1")"
  read -r w h <<< "$(size "$1")"
  xdotool mousemove $((ox + 8)) $((oy + h - 8))
  sleep 0.3
  menu_row 130 $((24 * $2))
  sleep 2
}
# A right click opens a menu at the pointer; a click at a row of it, given
# by pixels below the menu's top (and optionally more), a shot before it.
menu_row() {  # menu_row DY [MORE_DY [SHOT]]
  xdotool click 3
  sleep 1
  local WINDOW X Y SCREEN mx my
  eval "$(xdotool getmouselocation --shell)"
  read -r mx my <<< "$(origin "$WINDOW")"
  xdotool mousemove $((mx + 40)) $((my + $1 + ${2:-0}))
  sleep 0.4
  [ -n "${3:-}" ] && shot "$3"
  xdotool click 1
}
# Each zoom entry gives the editor its size in the host (the design's 1280 x
# 1180 at half its pixels times the entry's per cent, at 120 dpi), and the
# host's window around the editor shows no black strip beside or below it.
editor_sizes_check() {  # editor_sizes_check KIND PLUGIN_WINDOW
  local kind=$1 plugin_window=$2 editor host w h
  for pair in 0:50 1:75 2:100; do
    local entry=${pair%%:*} percent=${pair#*:}
    editor=$(editor_window "$plugin_window")
    choose_zoom "$editor" "$entry"
    editor=$(editor_window "$plugin_window")
    read -r w h <<< "$(size "$editor")"
    shot "$kind-08-zoom-$percent"
    local want=$((1280 * percent * 5 / 4 / 200))
    if [ "$w" = "$want" ] && [ "$h" = $((want * 1180 / 1280)) ]; then
      ok "$kind: zoom $percent % gives the editor ${w}x${h}"
    else
      fail "$kind: zoom $percent % leaves the editor at ${w}x${h}, the zoom is ${want}x$((want * 1180 / 1280))"
    fi
    host=$(xwininfo -children -id "$editor" | awk '/Parent window id/ {print $4}')
    if painted_to_edges "$host" > "$work/edges.txt"; then
      ok "$kind: at $percent % the host's window around the editor shows no black strip ($(cat "$work/edges.txt"))"
    else
      fail "$kind: at $percent % the host's window around the editor ($(size "$host")) shows a black strip ($(cat "$work/edges.txt"))"
    fi
  done
  # 200 % with the host's window at the top of the screen: the editor takes
  # the largest size at which the whole host window (the window manager's
  # frame, the host's bar and the editor) fits the screen's height.
  xdotool windowmove "$plugin_window" 0 0
  sleep 1
  choose_zoom "$(editor_window "$plugin_window")" 4
  editor=$(editor_window "$plugin_window")
  read -r w h <<< "$(size "$editor")"
  local frame=$plugin_window parent
  while parent=$(xwininfo -children -id "$frame" | awk '/Parent window id/ {print $4}') &&
    [ -n "$parent" ] && [ "$parent" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ]; do
    frame=$parent
  done
  local fw fh fy
  read -r fw fh <<< "$(size "$frame")"
  fy=$(origin "$frame" | cut -d' ' -f2)
  shot "$kind-08-zoom-200"
  if [ $((fy + fh)) -le 1200 ] && [ $((fy + fh)) -ge 1192 ] &&
    [ $((h - w * 1180 / 1280)) -ge -1 ] && [ $((h - w * 1180 / 1280)) -le 1 ]; then
    ok "$kind: zoom 200 % fits the host's window to the screen (editor ${w}x${h}, window ${fw}x${fh} at y $fy)"
  else
    fail "$kind: at 200 % the editor is ${w}x${h} in a host window ${fw}x${fh} at y $fy, on a screen 1200 high"
  fi
}
# A shown top-level window that was not in the list $1 (at most 5 s).
window_not_in() {
  for _ in $(seq 1 25); do
    for id in $(xdotool search --onlyvisible --name '' 2> /dev/null); do
      grep -qx "$id" <<< "$1" || { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# The work area the window manager reports: x y width height.
work_area() {
  xprop -root _NET_WORKAREA 2> /dev/null | sed 's/.*= //; s/,/ /g' | awk '{print $1, $2, $3, $4}'
}
# A window the editor opened, wholly on the screen and where it belongs:
# over the editor (its middle inside the editor's rectangle), or with
# "centred" in the middle of the work area (within 40 pixels), where the
# boxes and the preset window open.
over_editor() {  # over_editor WHAT WINDOW EDITOR [centred]
  local x y w h ex ey ew eh ax ay aw ah
  read -r x y <<< "$(origin "$2")"
  read -r w h <<< "$(size "$2")"
  read -r ex ey <<< "$(origin "$3")"
  read -r ew eh <<< "$(size "$3")"
  read -r ax ay aw ah <<< "$(work_area)"
  [ -n "$aw" ] || { ax=0 ay=0 aw=1600 ah=1200; }
  local cx=$((x + w / 2)) cy=$((y + h / 2)) mx=$((ax + aw / 2)) my=$((ay + ah / 2))
  local where="${w}x${h} at $x,$y; the editor ${ew}x${eh} at $ex,$ey; the work area ${aw}x${ah} at $ax,$ay"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1600 ] || [ $((y + h)) -gt 1200 ]; then
    fail "$kind: the $1 is not wholly on the screen ($where)"
  elif [ -n "${4:-}" ]; then
    if [ $((cx - mx)) -gt 40 ] || [ $((mx - cx)) -gt 40 ] || [ $((cy - my)) -gt 40 ] || [ $((my - cy)) -gt 40 ]; then
      fail "$kind: the $1 is not in the middle of the work area ($where)"
    else
      ok "$kind: the $1 opens in the middle of the work area ($where)"
    fi
  elif [ "$cx" -lt "$ex" ] || [ "$cx" -ge $((ex + ew)) ] || [ "$cy" -lt "$ey" ] || [ "$cy" -ge $((ey + eh)) ]; then
    fail "$kind: the $1 opens away from the editor ($where)"
  else
    ok "$kind: the $1 opens over the editor ($where)"
  fi
}
# The windows the editor opens, each where it belongs: the value dialog
# (Shift + click on Turbo) over the editor, at its control; the message about
# a text that is no value, the help of a control (its parameter menu's
# "Help") and the preset window (a click on the preset name) in the middle
# of the work area.
editor_windows_check() {  # editor_windows_check KIND EDITOR
  local kind=$1 editor=$2 before window ox oy ew eh
  read -r ox oy <<< "$(origin "$editor")"
  read -r ew eh <<< "$(size "$editor")"
  at() { xdotool mousemove $((ox + $1 * ew / 1280)) $((oy + $2 * ew / 1280)); sleep 0.3; }
  # The window the last step opened (set as window), checked over the editor.
  opened() {  # opened WHAT SHOT [centred]
    window=$(window_not_in "$before") || { fail "$kind: no $1 opened"; return 1; }
    sleep 0.5
    shot "$kind-$2"
    over_editor "$1" "$window" "$editor" "${3:-}"
  }
  before=$(xdotool search --onlyvisible --name '' 2> /dev/null)
  at 821 890
  xdotool keydown shift click 1 keyup shift
  if opened "value dialog" 09-value-dialog; then
    before=$(xdotool search --onlyvisible --name '' 2> /dev/null)
    xdotool type "abc"
    xdotool key Return
    opened "message box" 10-message centred && xdotool key Return
    sleep 1
    xdotool key Escape
    sleep 1
  fi
  before=$(xdotool search --onlyvisible --name '' 2> /dev/null)
  at 821 890
  menu_row 58 0 "$kind-11-parameter-menu"
  if opened "help box" 11-help centred; then
    xdotool key Escape
    sleep 1
  fi
  before=$(xdotool search --onlyvisible --name '' 2> /dev/null)
  at 640 100
  xdotool click 1
  if opened "preset window" 12-preset-window centred; then
    new_preset_check "$window"
    close_window "$window"
  fi
}
# "New" below the preset list asks for the name in "Create new preset": the
# name shows in its field as it is typed (the dialog's picture before and
# after), and the preset is saved under it.
new_preset_check() {  # new_preset_check PRESET_WINDOW
  local w h dialog differ
  read -r w h <<< "$(size "$1")"
  click_in "$1" $((w * 188 / 393)) $((h * 378 / 449))
  dialog=$(window_named "^Create new preset$" 5) || { fail "$kind: \"New\" in the preset window opened no \"Create new preset\""; return; }
  sleep 0.7
  python3 "$here/x11_window_png.py" "$dialog" "$work/name-empty.png" > /dev/null 2>&1
  xdotool type --delay 60 "Mine"
  sleep 0.7
  python3 "$here/x11_window_png.py" "$dialog" "$work/name-typed.png" > /dev/null 2>&1
  shot "$kind-13-new-preset"
  differ=$(python3 "$here/png_pixels_equal.py" "$work/name-empty.png" "$work/name-typed.png" | sed -n 's/.*: \([0-9]*\) pixels differ/\1/p')
  # A caret that blinks changes a few pixels; four letters, far more.
  if [ "${differ:-0}" -ge 60 ]; then
    ok "$kind: the name typed into \"Create new preset\" shows in its field ($differ pixels changed)"
  else
    fail "$kind: the name typed into \"Create new preset\" does not show (${differ:-no} pixels changed)"
  fi
  xdotool key Return
  sleep 1
  if find "$XDG_DATA_HOME" "$HOME" -name 'Mine.*' 2> /dev/null | grep -q .; then
    ok "$kind: the new preset is saved as \"Mine\""
  else
    fail "$kind: no preset \"Mine\" was saved"
  fi
}

# "Edit with generic controls..." in the processor's context menu, which
# opens at the pointer: the third entry, below "Presets" and "Edit...".
generic_item() {
  local x y
  eval "$(xdotool getmouselocation --shell)"
  x=$X y=$Y
  xdotool mousemove $((x + 100)) $((y + 42))
  sleep 0.5
  xdotool click 1
  sleep 1
}

for kind in ${VEXHOLT_GUI_FORMATS:-vst3 vst2}; do
  scenario "$kind"
done
echo "ardour_gui_check: $failures difference(s) found; screenshots in $shots"
[ "$failures" -eq 0 ]
