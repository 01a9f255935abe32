#!/usr/bin/env bash
# Fails when a C++ file of the project does not follow the checked-in .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find library tests bench tools -name '*.h' -o -name '*.cpp')
clang-format --dry-run --Werror "${files[@]}"
