#!/usr/bin/env bash
# Renders the product through both libraries at blocks of 32, 64, 100 and
# 512 frames with its defaults, with a parameter set and with every
# parameter automated (24 renders), and either keeps them (make DIR) or
# compares a new render bit for bit with the kept ones (check DIR).
# Meant around changes that must leave the audio as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
dir=${2:-}
if [ -z "$dir" ] || { [ "$mode" != make ] && [ "$mode" != check ]; }; then
  echo "usage: $0 make|check DIR" >&2
  exit 2
fi
host=build/release/tools/render/vexholt-render
set_a=(--param 0=0.8 --param 1=0.3 --param 2=0.7 --param 3=0.85 --param 5=0.6 --param 6=0.7
       --param 9=0.2 --param 10=0.8 --param 11=0.3 --param 12=0.6)
automated=()
for i in $(seq 0 16); do automated+=(--automate "$i"); done
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for lib in so vst3; do
  for block in 32 64 100 512; do
    for set in defaults params automation; do
      case $set in
        defaults) args=() ;;
        params) args=("${set_a[@]}") ;;
        automation) args=("${set_a[@]}" "${automated[@]}") ;;
      esac
      name="$lib-$block-$set.wav"
      target="$dir/$name"
      [ "$mode" = check ] && target="$work/$name"
      "$host" "build/release/plugins/Vexholt.$lib" --signal program --seconds 4 --block "$block" \
        "${args[@]}" --out "$target" >/dev/null
      if [ "$mode" = check ]; then
        # The PEAK chunk carries the time of writing (bytes 60..63).
        if cmp -s -i 64 "$target" "$dir/$name" && cmp -s -n 60 "$target" "$dir/$name"; then
          echo "same     $name"
        else
          echo "DIFFERS  $name"
          failed=1
        fi
      fi
    done
  done
done
exit $failed
