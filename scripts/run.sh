#!/usr/bin/env bash
# Sets up and builds everything, then runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
echo "Vexholt: build complete in build/release. The render host is build/release/tools/render/vexholt-render (see README); the plug-in comes later."
