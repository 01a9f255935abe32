#!/usr/bin/env bash
# A real host renders through the framework's VST 3 bundle: Debian's Ardour 7
# (its Lua session tool, dummy backend, always under timeout) runs a track of
# noise through the bundle at two gain settings, and the track's level must
# follow the setting. Exit 77 (skipped) without Ardour.
set -euo pipefail
bundle="$1"
here="$(cd "$(dirname "$0")" && pwd)"
scanners=/usr/lib/ardour7
lua=$(command -v ardour7-lua || true)
if [ -z "$lua" ] || [ ! -x "$scanners/ardour-vst3-scanner" ]; then
  echo "Ardour 7 is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config LD_LIBRARY_PATH=$scanners
# Its AVX-512 mixing routines write past short buffers: leave them out.
export ARDOUR_FPU_FLAGS=95
mkdir -p "$HOME/.vst3"
cp -r "$bundle" "$HOME/.vst3/VexholtTest.vst3"
# Ardour takes a VST 3 from its scan cache, which it ignores when the
# plug-in's time stamp falls in the scan's second: the copy is made older.
touch -d '-1 hour' "$HOME/.vst3/VexholtTest.vst3/Contents/x86_64-linux/VexholtTest.so"
timeout 60 "$scanners/ardour-vst3-scanner" -f "$HOME/.vst3/VexholtTest.vst3" >/dev/null 2>&1
level() {  # level GAIN: the track's peak level in dB
  rm -rf "$work/session"
  VEXHOLT_GAIN=$1 VEXHOLT_SESSION=$work/session timeout 120 "$lua" "$here/ardour_render_vst3.lua" 2>&1 |
    sed -n 's/^LEVEL //p'
}
full=$(level 1.0)
quarter=$(level 0.25)
echo "peak level at gain 1: $full dB, at gain 0.25: $quarter dB"
# Noise at -6 dBFS through unity gain, then 12 dB (a quarter) less.
awk -v a="$full" -v b="$quarter" 'BEGIN {
  if (a == "" || b == "") exit 1
  if (a < -7 || a > -5) exit 1
  d = a - b
  if (d < 11.5 || d > 12.5) exit 1
}' || { echo "the levels do not follow the gain setting"; exit 1; }
echo "Ardour renders through the bundle as its setting says"
