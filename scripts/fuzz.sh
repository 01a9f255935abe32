#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (clang, ASan + UBSan) for
# N seconds (default 60) of processor time over its seed corpus, and reports
# the processor time each got. Any crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/setup.sh
shopt -s nullglob
targets=(tests/fuzz/*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
bash scripts/build.sh asan $(for t in "${targets[@]}"; do echo "fuzz_$(basename "$t" .cpp)"; done)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Each target gets N seconds of processor time: the targets run one per core
# (FUZZ_JOBS at a time, default nproc), and a target whose run got less
# (a busy machine shares its cores) runs again over its grown corpus for the
# rest. A unit's time limit is wall-clock (10 s on a core of its own).
jobs=${FUZZ_JOBS:-$(nproc)}
cores=$(nproc)
unit_timeout=$(( 10 * ((jobs + cores - 1) / cores) ))
echo "fuzz: ${#targets[@]} targets, ${seconds}s of processor time each, $jobs at a time" \
  "(about $(( (${#targets[@]} + jobs - 1) / jobs * seconds ))s on idle cores)"
# One target: its log, and the processor time its runs used (user and system
# seconds) in build/asan/fuzz-<name>.time.
run_target() {
  local name=$1
  local corpus=tests/fuzz/corpus/$name
  local work=build/asan/fuzz-corpus-$name
  mkdir -p "$work"
  local seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  local used=0 left run
  : >"build/asan/fuzz-$name.log"
  for run in 1 2 3 4 5 6 7 8 9 10; do
    left=$(awk -v s="$seconds" -v u="$used" 'BEGIN { l = s - u; print (l > 0) ? int(l + 0.999) : 0 }')
    [ "$left" -gt 0 ] || break
    # Inputs up to 1 MiB: the readers' hostile classes (bombs, long lines,
    # many comments) need room.
    /usr/bin/time -f "%U %S" -o "build/asan/fuzz-$name.run" \
      "build/asan/tests/fuzz/fuzz_$name" -max_total_time="$left" -timeout="$unit_timeout" -rss_limit_mb=2048 \
      -max_len=1048576 -print_final_stats=1 "$work" "${seeds[@]}" 2>>"build/asan/fuzz-$name.log" || return 1
    used=$(awk -v u="$used" '/^[0-9.]+ [0-9.]+$/ { u += $1 + $2 } END { print u }' "build/asan/fuzz-$name.run")
  done
  echo "$used" >"build/asan/fuzz-$name.time"
}
# What one finished target reports; 1 when it failed.
report() {
  local name=$1 status=$2
  local cpu
  cpu=$(awk '{ printf "%.1f", $1 }' "build/asan/fuzz-$name.time" 2>/dev/null || true)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name ${cpu:-?}s processor time, $(grep -E '^stat::number_of_executed_units' "build/asan/fuzz-$name.log" |
      awk '{ n += $2 } END { print n + 0 }') units"
    return 0
  fi
  tail -60 "build/asan/fuzz-$name.log"
  echo "fuzz: $name FAILED"
  return 1
}
failed=0
declare -A running=()
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  # A free slot first: wait for any running target to end.
  while [ ${#running[@]} -ge "$jobs" ]; do
    status=0
    wait -n -p done_pid "${!running[@]}" || status=$?
    report "${running[$done_pid]}" "$status" || failed=1
    unset "running[$done_pid]"
  done
  run_target "$name" &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do
  status=0
  wait -n -p done_pid "${!running[@]}" || status=$?
  report "${running[$done_pid]}" "$status" || failed=1
  unset "running[$done_pid]"
done
[ $failed -eq 0 ] || exit 1
echo "fuzz: all targets passed"
