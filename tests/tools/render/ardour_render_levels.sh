#!/usr/bin/env bash
# A real host renders through a plug-in library of ours: Debian's Ardour 7,
# its Lua session tool on the dummy backend, after its scanner indexed the
# library. Noise at -6 dBFS must come out unchanged with the plug-in inactive
# and with the setting that gives the input back, and clearly lower with the
# default settings. Exit 77 (skipped) without Ardour.
#   ardour_render_levels.sh KIND PATH NAME INDEX=VALUE DB
# KIND is vst2 or vst3; the defaults must take at least DB off the peak.
set -euo pipefail
kind="$1" path="$2" name="$3" unity="$4" reduction="$5"
scanners=/usr/lib/ardour7
if [ ! -x "$scanners/ardour-vst-scanner" ] || [ ! -x "$scanners/ardour-vst3-scanner" ] ||
   ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME/.vst3" "$work/plugins"
# Ardour's AVX-512 mixing routines are left out (see the design notes).
export ARDOUR_FPU_FLAGS=95
# The scan cache is ignored when it shares a time stamp second with the
# library, so the copies are made older.
if [ "$kind" = vst3 ]; then
  copy="$HOME/.vst3/$(basename "$path")"
  cp -r "$path" "$copy"
  find "$copy" -name '*.so' -exec touch -d '1 hour ago' {} +
  LD_LIBRARY_PATH=$scanners timeout 60 "$scanners/ardour-vst3-scanner" -f "$copy" >/dev/null 2>&1
  type=VST3
else
  copy="$work/plugins/$(basename "$path")"
  cp "$path" "$copy"
  touch -d '1 hour ago' "$copy"
  export LXVST_PATH=$work/plugins
  LD_LIBRARY_PATH=$scanners timeout 60 "$scanners/ardour-vst-scanner" -f "$copy" >/dev/null
  type=LXVST
fi
out=$(RENDER_SESSION="$work/session" RENDER_PLUGIN="$name" RENDER_TYPE=$type RENDER_UNITY="$unity" \
  timeout 120 ardour7-lua "$(dirname "$0")/ardour_render_levels.lua" 2>&1) || { echo "$out"; exit 1; }
line=$(grep '^levels:' <<<"$out" || true)
if [ -z "$line" ]; then
  echo "$out"
  exit 1
fi
echo "Ardour rendered through $name ($kind), peak levels (dB) inactive, unity setting, default: ${line#levels: }"
read -r dry same compressed <<<"${line#levels: }"
awk -v d="$dry" -v u="$same" -v c="$compressed" -v r="$reduction" 'BEGIN {
  ok = d > -9 && d < -3 && (u - d < 0.5 && d - u < 0.5) && c < d - r
  exit ok ? 0 : 1
}' || { echo "the levels are not what the settings say"; exit 1; }
