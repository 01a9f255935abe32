#!/usr/bin/env bash
# A real host renders through a VST 2 library of ours: Debian's Ardour 7, its
# Lua session tool on the dummy backend, after its scanner indexed the
# library. Noise at -6 dBFS must come out unchanged with ratio 1 and clearly
# lower with the default settings. Exit 77 (skipped) without Ardour.
set -euo pipefail
library="$1"
name="$2"
scanners=/usr/lib/ardour7
if [ ! -x "$scanners/ardour-vst-scanner" ] || ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plugins"
cp "$library" "$work/plugins/"
# The scan cache is ignored when it shares a time stamp second with the library.
touch -d '1 minute ago' "$work/plugins/$(basename "$library")"
export HOME=$work XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config LXVST_PATH=$work/plugins
# Ardour's AVX-512 mixing routines are left out (see the design notes).
export ARDOUR_FPU_FLAGS=95
LD_LIBRARY_PATH=$scanners timeout 60 "$scanners/ardour-vst-scanner" -f "$work/plugins/$(basename "$library")" >/dev/null
out=$(RENDER_SESSION="$work/session" RENDER_PLUGIN="$name" timeout 120 ardour7-lua \
  "$(dirname "$0")/ardour_render_vst2.lua" 2>&1) || { echo "$out"; exit 1; }
line=$(grep '^levels:' <<<"$out" || true)
if [ -z "$line" ]; then
  echo "$out"
  exit 1
fi
echo "Ardour rendered through $name, peak levels (dB) inactive, ratio 1, default: ${line#levels: }"
read -r dry unity compressed <<<"${line#levels: }"
awk -v d="$dry" -v u="$unity" -v c="$compressed" 'BEGIN {
  ok = d > -9 && d < -3 && (u - d < 0.5 && d - u < 0.5) && c < d - 6
  exit ok ? 0 : 1
}' || { echo "the levels are not what the settings say"; exit 1; }
