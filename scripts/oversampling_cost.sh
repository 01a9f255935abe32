#!/usr/bin/env bash
# What oversampling costs through the host entry: the product's VST 2
# library in the render host on the generated test program at 48 kHz in
# blocks of BLOCK frames (default 512), with its saved state set to 1x, 2x,
# 4x and 8x as a session would bring it back. Prints each factor's median ns
# per stereo frame over ROUNDS alternating rounds (default 5) and its ratio
# to 1x; with INSTRUCTIONS=1 also the instructions inside the process entry
# (callgrind, 1 s of audio), split into the chain's sub-blocks and the up
# and down filters, which do not depend on how busy the machine is.
# BASELINE=OTHER.so runs that library too, in the same rounds (each
# factor's runs alternate between the two), and prints its figures beside
# the library's.
set -euo pipefail
cd "$(dirname "$0")/.."
block=${BLOCK:-512}
rounds=${ROUNDS:-5}
host=build/release/tools/render/vexholt-render
library=${LIBRARY:-build/release/plugins/Vexholt.so}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The defaults' state, and the same with the product's oversampling choice
# (the power of two) added to its settings element.
"$host" "$library" --seconds 0.1 --no-restore --save-state "$work/1.state" >/dev/null
python3 - "$work" <<'PY'
import struct, sys, zlib
work = sys.argv[1]
data = open(work + "/1.state", "rb").read()
# One byte of form, then the compressed tree; its settings element's name
# ends in "settings", and its attributes follow the name.
body = zlib.decompress(data[1:])
at = body.index(b"settings\x00") + len(b"settings\x00")
for exponent in (1, 2, 3):
    attribute = b"AOversampling\x00" + b"4" + struct.pack("<i", exponent)
    with open("%s/%d.state" % (work, 1 << exponent), "wb") as out:
        out.write(data[:1] + zlib.compress(body[:at] + attribute + body[at:]))
PY
# The libraries measured: the baseline (when given) first, then this one.
labels=(now)
libraries=("$library")
if [ -n "${BASELINE:-}" ]; then
  labels=(baseline now)
  libraries=("$BASELINE" "$library")
fi
for ((r = 0; r < rounds; ++r)); do
  for f in 1 2 4 8; do
    for i in "${!libraries[@]}"; do
      "$host" "${libraries[$i]}" --state "$work/$f.state" --bench --bench-blocks "$block" --repeats 3 |
        awk -v l="${labels[$i]}" -v f="$f" '$1 ~ /^[0-9]+$/ { print l, f, $3 }' >>"$work/figures"
    done
  done
done
awk -v rounds="$rounds" -v block="$block" -v labels="${labels[*]}" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function fastest(list,   n, v, i, m) {
    n = split(list, v, " ")
    m = v[1] + 0
    for (i = 2; i <= n; ++i) if (v[i] + 0 < m) m = v[i] + 0
    return m
  }
  { ns[$1, $2] = ns[$1, $2] " " $3 }
  END {
    printf "through the host entry, %d-frame blocks, median of %d alternating rounds (and the fastest round:\n", block, rounds
    print "  other processes only ever add time, so it scatters less on a busy machine)"
    count = split(labels, name, " ")
    for (f = 1; f <= 8; f *= 2) {
      line = sprintf("  %dx:", f)
      for (l = 1; l <= count; ++l) {
        base = median(ns[name[l], 1])
        quick = fastest(ns[name[l], 1])
        line = line sprintf("  %s %6.1f ns per stereo frame, %5.2fx the 1x time (fastest %5.2fx)", name[l],
                            median(ns[name[l], f]), median(ns[name[l], f]) / base, fastest(ns[name[l], f]) / quick)
      }
      print line
    }
    print "  goals: 2x at most 2.2x, 8x at most 8.0x"
  }' "$work/figures"
if [ "${INSTRUCTIONS:-0}" = 1 ]; then
  echo "instructions inside the process entry (1 s of audio), and their parts"
  for i in "${!libraries[@]}"; do
    for f in 1 2 4 8; do
      valgrind --tool=callgrind --callgrind-out-file="$work/$i-$f.out" --toggle-collect='*ProcessReplacingEntry*' \
        "$host" "${libraries[$i]}" --state "$work/$f.state" --seconds 1 --block "$block" --no-restore \
        >/dev/null 2>"$work/$i-$f.log"
      callgrind_annotate --inclusive=yes --threshold=100 "$work/$i-$f.out" 2>/dev/null >"$work/${labels[$i]}-$f.txt"
    done
  done
  python3 - "$work" "${labels[@]}" <<'PY'
import re, sys
work = sys.argv[1]
labels = sys.argv[2:]
def figures(label, f):
    total, parts = 0, {"chain": 0, "up": 0, "down": 0}
    names = {"chain": "KAudioPlugin::ProcessSubBlocks(", "up": "KOversampler::Upsample(",
             "down": "KOversampler::Downsample("}
    for line in open("%s/%s-%d.txt" % (work, label, f)):
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(\S.*)$", line)
        if not m:
            continue
        value = int(m.group(1).replace(",", ""))
        if m.group(2).startswith("PROGRAM TOTALS"):
            total = value
        for key, name in names.items():
            # A function may be listed under its file and without it: the
            # larger is its whole inclusive count.
            if name in m.group(2):
                parts[key] = max(parts[key], value)
    return total, parts
for label in labels:
    base, _ = figures(label, 1)
    for f in (1, 2, 4, 8):
        total, p = figures(label, f)
        print("  %s %dx: %6.2f M, %5.2fx the 1x count (the chain's sub-blocks %5.2fx, the up and down filters %5.2fx)" %
              (label, f, total / 1e6, total / base, p["chain"] / base if f > 1 else 1.0, (p["up"] + p["down"]) / base))
PY
fi
