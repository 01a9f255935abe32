#!/usr/bin/env bash
# A real host reads our declarations: Debian's Ardour 7 scanners index the
# test plug-ins built from library/platform/vst2|vst3 (name, vendor, id,
# channel counts, class description), the test compressor built on the
# framework's own VST 2 adapter and the bundle the framework's VST 3 adapter
# makes, and the product's two libraries. Exit 77 (skipped) without Ardour.
set -euo pipefail
vst3_bundle="$1"
vst2_library="$2"
adapter_library="$3"
framework_bundle="$4"
product_vst2="$5"
product_vst3="$6"
scanners=/usr/lib/ardour7
if [ ! -x "$scanners/ardour-vst3-scanner" ] || [ ! -x "$scanners/ardour-vst-scanner" ]; then
  echo "Ardour 7 is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LD_LIBRARY_PATH=$scanners HOME=$work XDG_CACHE_HOME=$work/cache
# Copies, so the scan cache never shares a time stamp second with the build.
cp -r "$vst3_bundle" "$work/TestGain.vst3"
cp "$vst2_library" "$work/TestGainVst2.so"
cp "$adapter_library" "$work/TestCompressorVst2.so"
cp -r "$framework_bundle" "$work/VexholtTest.vst3"
cp "$product_vst2" "$work/Vexholt.so"
cp -r "$product_vst3" "$work/Vexholt.vst3"
vst3=$(timeout 60 "$scanners/ardour-vst3-scanner" -v -f "$work/TestGain.vst3" 2>&1)
framework=$(timeout 60 "$scanners/ardour-vst3-scanner" -v -f "$work/VexholtTest.vst3" 2>&1)
vst2=$(timeout 60 "$scanners/ardour-vst-scanner" -v -f "$work/TestGainVst2.so" 2>&1)
adapter=$(timeout 60 "$scanners/ardour-vst-scanner" -v -f "$work/TestCompressorVst2.so" 2>&1)
product2=$(timeout 60 "$scanners/ardour-vst-scanner" -v -f "$work/Vexholt.so" 2>&1)
product3=$(timeout 60 "$scanners/ardour-vst3-scanner" -v -f "$work/Vexholt.vst3" 2>&1)
fail=0
expect() {  # expect NAME OUTPUT PATTERN
  if ! grep -q -- "$3" <<<"$2"; then
    echo "$1: missing $3"
    fail=1
  fi
}
expect vst3 "$vst3" 'uid="5473744761696E315473744761696E31"'
expect vst3 "$vst3" 'name="TestGain" vendor="Tarnwick tests" category="Fx" version="1.0" sdk-version="VST 3.6.5"'
expect vst3 "$vst3" 'n_inputs="2" n_outputs="2"'
expect vst2 "$vst2" 'id="1416852551" name="TestGain" creator="Tarnwick tests"'
expect vst2 "$vst2" 'n_inputs="2" n_outputs="2"'
expect vst2 "$vst2" 'can_process_replace="1" has_editor="0"'
# Created under "Dynamics", it still answers the interface's unclassified category.
expect adapter "$adapter" 'id="1415802224" name="TestCompressor" creator="Tarnwick" category="Unknown"'
expect adapter "$adapter" 'n_inputs="2" n_outputs="2" n_midi_inputs="1" n_midi_outputs="0" is_instrument="0"'
# The framework's adapter always announces its editor.
expect adapter "$adapter" 'can_process_replace="1" has_editor="1"'
expect framework "$framework" 'uid="6B77725470616F725678547356785473"'
expect framework "$framework" 'name="VexholtTest" vendor="Tarnwick tests" category="Fx|Dynamics" version="2.9" sdk-version="VST 3.6.5"'
expect framework "$framework" 'n_inputs="2" n_outputs="2" n_aux_inputs="0" n_aux_outputs="0" n_midi_inputs="0" n_midi_outputs="0"'
expect product "$product3" 'uid="6B77725470616F725678687456786874" name="Vexholt" vendor="Tarnwick" category="Fx|Dynamics" version="2.9" sdk-version="VST 3.6.5"'
expect product "$product3" 'n_inputs="2" n_outputs="2" n_aux_inputs="0" n_aux_outputs="0"'
expect product "$product2" 'name="Vexholt" creator="Tarnwick" category="Unknown"'
expect product "$product2" 'n_inputs="2" n_outputs="2" n_midi_inputs="0" n_midi_outputs="0" is_instrument="0" can_process_replace="1" has_editor="1"'
if [ $fail -ne 0 ]; then
  printf '%s\n%s\n%s\n%s\n%s\n%s\n' "$vst3" "$vst2" "$adapter" "$framework" "$product2" "$product3"
  exit 1
fi
echo "Ardour's scanners read the four test plug-ins and the product as declared"
