#!/usr/bin/env bash
# Runs the whole CI (.ci/run) pinned to two cores, as on a two-core CI
# machine, and prints each stage's wall and processor time and the total
# beside the budget of 45 minutes (2,700 s). Run it in a fresh clone for a
# figure CI will see (CCACHE_DISABLE=1 where ccache is installed: CI's
# machine may have none). CI_CORES picks the cores (default 0,1); the whole
# log goes to CI_LOG (default ci-budget.log in the clone). Fails when CI
# fails or the run takes longer than the budget.
set -uo pipefail
cd "$(dirname "$0")/.."
cores="${CI_CORES:-0,1}"
log="${CI_LOG:-$PWD/ci-budget.log}"
budget=2700
echo "ci budget: .ci/run on cores $cores ($(taskset -c "$cores" nproc) cores), log $log"
start=$(date +%s.%N)
taskset -c "$cores" bash .ci/run 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
end=$(date +%s.%N)
echo
echo "ci budget: cores $cores; each stage's wall and processor time:"
awk '/^ci: stage [^:]+: [0-9.]+ s wall, [0-9.]+ s user \+ [0-9.]+ s system/ {
  name = $3; sub(/:$/, "", name)
  wall = $4; cpu = $7 + $11
  printf "  %-14s %8.1f s wall %8.1f s CPU\n", name, wall, cpu
  tw += wall; tc += cpu
} END { printf "  %-14s %8.1f s wall %8.1f s CPU\n", "(stages)", tw, tc }' "$log"
total=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }')
verdict="within the budget"
[ "$total" -le "$budget" ] || verdict="OVER the budget"
printf 'ci budget: total %d s (%d min %02d s) of %d s (45 min): %s' "$total" $((total / 60)) $((total % 60)) \
  "$budget" "$verdict"
if [ "$status" -eq 0 ]; then echo "; CI passed"; else echo "; CI FAILED (exit $status)"; fi
[ "$status" -eq 0 ] && [ "$total" -le "$budget" ]
