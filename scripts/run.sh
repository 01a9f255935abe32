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
status=0
for plugin in "$plugins/Vexholt.vst3" "$plugins/Vexholt.so"; do
  echo "== $plugin"
  name=$(basename "$plugin" | tr . _)
  "$render" "$plugin" --out "build/release/out/$name.wav" || status=$?
done
if [ "$status" -ne 0 ]; then
  echo "Vexholt: the product refused an instance (see the message above); README, \"What it does not do yet\"."
fi
exit "$status"
