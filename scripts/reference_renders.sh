#!/usr/bin/env bash
# Renders the product through both libraries at blocks of 32, 64, 100 and
# 512 frames with its defaults, with a parameter set and with every
# parameter automated (24 renders), and either keeps them (make DIR) or
# compares a new render bit for bit with the kept ones (check DIR).
# Meant around changes that must leave the audio as it is. CPU_LEVEL=N runs
# the kernels as on a processor of level N at most (make at 7, check at 9
# compares the base builds with the AVX-512 builds); a render that differs
# is reported with its largest sample difference.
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
level_args=()
[ -n "${CPU_LEVEL:-}" ] && level_args=(--cpu-level "$CPU_LEVEL")
# The largest difference between the samples of two 32-bit float WAV files.
largest_difference() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def samples(path):
    data = open(path, "rb").read()
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"data":
            body = data[at + 8:at + 8 + size]
            return struct.unpack("<%df" % (len(body) // 4), body[:len(body) // 4 * 4])
        at += 8 + size + (size & 1)
    return ()
a, b = samples(sys.argv[1]), samples(sys.argv[2])
if len(a) != len(b):
    print("lengths %d and %d" % (len(a), len(b)))
else:
    print("largest difference %.3g" % max((abs(x - y) for x, y in zip(a, b)), default=0.0))
PY
}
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
        "${args[@]}" "${level_args[@]}" --out "$target" >/dev/null
      if [ "$mode" = check ]; then
        # The PEAK chunk carries the time of writing (bytes 60..63).
        if cmp -s -i 64 "$target" "$dir/$name" && cmp -s -n 60 "$target" "$dir/$name"; then
          echo "same     $name"
        else
          echo "DIFFERS  $name: $(largest_difference "$dir/$name" "$target")"
          failed=1
        fi
      fi
    done
  done
done
exit $failed
