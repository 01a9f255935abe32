#!/usr/bin/env bash
# Fails when an AVX-512 instruction appears in code built for a lower
# processor level: disassembles every object of the built library (build/
# <variant>/library, default release) except the AVX-512 build files
# (*Avx512.cpp.o, compiled with their own flags) and looks for 512-bit
# registers, opmask registers, the upper sixteen vector registers and any
# EVEX-encoded instruction (the 0x62 prefix after the legacy prefixes, which
# also catches AVX-512 forms on xmm and ymm registers). Such an instruction
# outside the level-9 files would fault on a processor without AVX-512.
# Usage: scripts/check_avx512_leaks.sh [build-dir]   (build the library first)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/release}"
if [ ! -d "$dir/library" ]; then
  echo "check_avx512_leaks: no built library under $dir (build it first)" >&2
  exit 2
fi
mapfile -t objects < <(find "$dir/library" -name '*.o' ! -name '*Avx512.cpp.o' | sort)
if [ ${#objects[@]} -eq 0 ]; then
  echo "check_avx512_leaks: no objects under $dir/library" >&2
  exit 2
fi
bad=0
for object in "${objects[@]}"; do
  # One line per offending instruction: address, bytes, mnemonic.
  hits=$(objdump -d "$object" | awk '
    /^[[:space:]]+[0-9a-f]+:\t/ {
      split($0, part, "\t")
      if (length(part) < 3) next            # a continuation line of bytes
      n = split(part[2], bytes, " ")
      k = 1
      while (k <= n && bytes[k] ~ /^(f0|f2|f3|2e|36|3e|26|64|65|66|67)$/) ++k
      text = part[3]
      if ((k <= n && bytes[k] == "62") || text ~ /%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])/)
        print "  " part[1] " " text
    }' | head -5 || true)
  if [ -n "$hits" ]; then
    echo "AVX-512 code in ${object#"$dir"/}:"
    echo "$hits"
    bad=1
  fi
done
if [ "$bad" -ne 0 ]; then
  echo "check_avx512_leaks: AVX-512 instructions outside the AVX-512 build files" >&2
  exit 1
fi
echo "check_avx512_leaks: ${#objects[@]} objects under $dir/library, no AVX-512 instructions outside the AVX-512 build files"
