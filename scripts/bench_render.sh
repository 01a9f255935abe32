#!/usr/bin/env bash
# Times plug-ins through the render host at 48 kHz with blocks of 32, 64,
# 128, 256, 512 and 2048 samples: the given plug-ins, or by default the
# product's two libraries beside Debian's lsp stereo compressor (VST 2) and
# zam stereo compressor (VST 3) as references. The plug-ins take turns over
# ROUNDS rounds (default 3), so a drift of the machine's speed meets them
# all; the table gives each one's median ns per stereo frame and, for the
# product, its ratio to each reference at every block size. With plug-ins
# given, REFS names those of them that are references (space-separated), so
# that an earlier build can be timed beside the new one and both against the
# peers. FASTEST=1 takes each one's fastest round instead of the median: on a
# machine that others load, they only ever add time, so the fastest round
# scatters far less than the median.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3} bash scripts/build.sh release vexholt-render vexholt_vst2 vexholt_vst3 >/dev/null
host=build/release/tools/render/vexholt-render
rounds=${ROUNDS:-3}
plugins=("$@")
read -r -a refs <<<"${REFS:-}"
if [ ${#plugins[@]} -eq 0 ]; then
  lsp=$(dpkg -L lsp-plugins-vst 2>/dev/null | grep '/compressor-stereo\.so$' || true)
  zam=$(dpkg -L zam-plugins 2>/dev/null | grep '/ZamCompX2\.vst3$' || true)
  plugins=(build/release/plugins/Vexholt.vst3 build/release/plugins/Vexholt.so $lsp $zam)
  [ -n "$lsp" ] && refs+=("$lsp")
  [ -n "$zam" ] && refs+=("$zam")
fi
if [ ${#plugins[@]} -eq 0 ]; then
  echo "bench_render: no plug-in given and neither lsp-plugins-vst nor zam-plugins installed" >&2
  exit 1
fi
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
for ((r = 0; r < rounds; ++r)); do
  for p in "${plugins[@]}"; do
    # One line per block: plug-in, block, ns per stereo frame.
    "$host" "$p" --bench --repeats 5 | awk -v p="$p" '$1 ~ /^[0-9]+$/ { print p, $1, $3 }' >>"$figures"
  done
done
awk -v refs="${refs[*]}" -v rounds="$rounds" -v fastest="${FASTEST:-0}" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    if (fastest == 1) return v[1]
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    if (!($1 in seen)) { seen[$1] = 1; order[++plugins] = $1 }
    if (!($2 in seenBlock)) { seenBlock[$2] = 1; blocks[++nb] = $2 }
    ns[$1, $2] = ns[$1, $2] " " $3
  }
  END {
    nr = split(refs, ref, " ")
    printf "48000 Hz, %s of %d alternating rounds, ns per stereo frame\n", (fastest == 1 ? "fastest" : "median"), rounds
    for (p = 1; p <= plugins; ++p) {
      name = order[p]; sub(/.*\//, "", name)
      printf "%-38s", name
      for (b = 1; b <= nb; ++b) { m[p, b] = median(ns[order[p], blocks[b]]); printf "  %5d: %7.1f", blocks[b], m[p, b] }
      printf "\n"
    }
    for (r = 1; r <= nr; ++r) {
      for (q = 1; q <= plugins; ++q) if (order[q] == ref[r]) rq = q
      rn = ref[r]; sub(/.*\//, "", rn)
      for (p = 1; p <= plugins; ++p) {
        isRef = 0
        for (k = 1; k <= nr; ++k) if (order[p] == ref[k]) isRef = 1
        if (isRef) continue
        name = order[p]; sub(/.*\//, "", name)
        printf "%-38s", name " / " rn
        for (b = 1; b <= nb; ++b) printf "  %5d: %6.2fx", blocks[b], (m[rq, b] > 0 ? m[p, b] / m[rq, b] : 0)
        printf "\n"
      }
    }
  }' "$figures"
