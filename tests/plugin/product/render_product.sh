#!/usr/bin/env bash
# Loads the product's two libraries in the render host, through their
# entries as a host does. While the product container is missing from the
# build, each must refuse an instance cleanly: a plain failure with the
# host's message, never a crash and never an effect that renders.
set -u
render="$1" vst2="$2" vst3="$3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
check() {
  local plugin="$1" expected="$2"
  timeout 60 "$render" "$plugin" --out "$out/out.wav" >"$out/log" 2>&1
  local rc=$?
  if [ "$rc" -ne 1 ]; then echo "$plugin: exit code $rc, expected 1"; cat "$out/log"; exit 1; fi
  if ! grep -q "$expected" "$out/log"; then echo "$plugin: missing \"$expected\""; cat "$out/log"; exit 1; fi
  if [ -e "$out/out.wav" ]; then echo "$plugin: rendered although refused"; exit 1; fi
}
check "$vst2" "entry returned no effect"
check "$vst3" "the factory made no component"
echo "both libraries refused an instance cleanly"
