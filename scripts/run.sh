#!/usr/bin/env bash
# Sets up and builds everything, then runs the main job: the render host on
# the product's VST 3 bundle and its VST 2 library, with the generated test
# program (drums and a sung line, quiet and then loud) into build/release/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
render=build/release/tools/render/vexholt-render
plugins=build/release/plugins
mkdir -p build/release/out
for plugin in "$plugins/Vexholt.vst3" "$plugins/Vexholt.so"; do
  echo "== $plugin"
  name=$(basename "$plugin" | tr . _)
  "$render" "$plugin" --out "build/release/out/$name.wav"
done
echo "Vexholt: rendered into build/release/out/ (Vexholt_vst3.wav, Vexholt_so.wav)."
