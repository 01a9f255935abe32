#!/usr/bin/env bash
# Loads the product's two libraries in the render host, through their
# entries as a host does, and renders the generated test program: each must
# run the whole lifecycle, restore its state into a second instance with
# identical output, and compress the loud passages; each must list the
# public multiparameters by their names; and the two must render the same
# samples for the same settings.
set -u
render="$1" vst2="$2" vst3="$3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
check() {
  local plugin="$1" wav="$2"
  timeout 120 "$render" "$plugin" --out "$wav" >"$out/log" 2>&1
  local rc=$?
  if [ "$rc" -ne 0 ]; then echo "$plugin: exit code $rc"; cat "$out/log"; exit 1; fi
  [ -s "$wav" ] || { echo "$plugin: no output"; exit 1; }
  grep -q "identical output" "$out/log" || { echo "$plugin: state not restored"; cat "$out/log"; exit 1; }
  # Some half second of the loud passages is reduced by 3 dB or more.
  if ! awk '$1 ~ /^[0-9.]+$/ && $2 == "s" && $7 + 0 <= -3.0 { found = 1 } END { exit !found }' "$out/log"; then
    echo "$plugin: no gain reduction"; cat "$out/log"; exit 1
  fi
}
# The host lists the 17 public multiparameters first, by name, in order (a
# VST 3 host then sees the adapter's own bypass and controller rows).
expected="X|Y|Input gain|Dry/wet|Output gain|Turbo|Saturator|Order|Link|Attack|Release|HP|LP|Bypass Stress|Bypass VariMu|Bypass 76|Bypass DB160"
names() {
  local plugin="$1" listed
  listed="$(timeout 60 "$render" "$plugin" --list-params | head -n 17 | cut -c8-39 | sed 's/ *$//' | paste -sd'|')"
  [ "$listed" = "$expected" ] || { echo "$plugin: parameters listed as: $listed"; exit 1; }
}
names "$vst2"
names "$vst3"
check "$vst2" "$out/vst2.wav"
check "$vst3" "$out/vst3.wav"
# The files' headers name the plug-in; the sample data must be the same.
samples() { python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); i = d.find(b"data"); sys.stdout.buffer.write(d[i:])' "$1"; }
cmp -s <(samples "$out/vst2.wav") <(samples "$out/vst3.wav") || { echo "VST 2 and VST 3 render different samples"; exit 1; }
echo "both libraries render the product, sample for sample alike"
