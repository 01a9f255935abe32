#!/usr/bin/env bash
# Sets up and builds everything, then runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
echo "Vexholt: build complete in build/release (the plug-in and its test host come later)."
