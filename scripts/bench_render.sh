#!/usr/bin/env bash
# Times plug-ins through the render host at 48 kHz with blocks of 32, 64 and
# 512 samples: the given plug-ins, or by default the product's two libraries
# beside Debian's lsp stereo compressor (VST 2) and zam stereo compressor
# (VST 3) as references.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3} bash scripts/build.sh release vexholt-render vexholt_vst2 vexholt_vst3 >/dev/null
host=build/release/tools/render/vexholt-render
plugins=("$@")
if [ ${#plugins[@]} -eq 0 ]; then
  lsp=$(dpkg -L lsp-plugins-vst 2>/dev/null | grep '/compressor-stereo\.so$' || true)
  zam=$(dpkg -L zam-plugins 2>/dev/null | grep '/ZamCompX2\.vst3$' || true)
  plugins=(build/release/plugins/Vexholt.vst3 build/release/plugins/Vexholt.so $lsp $zam)
fi
if [ ${#plugins[@]} -eq 0 ]; then
  echo "bench_render: no plug-in given and neither lsp-plugins-vst nor zam-plugins installed" >&2
  exit 1
fi
for p in "${plugins[@]}"; do
  "$host" "$p" --bench --repeats 5
done
