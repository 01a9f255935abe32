#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (clang, ASan + UBSan) for
# N seconds (default 60) over its seed corpus. Any crash fails.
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
# The targets run side by side: each gets the same wall-clock time. A unit's
# time limit is wall-clock too, so it grows with the number of targets
# sharing each core (10 s per unit on a core of its own).
cores=$(nproc)
share=$(( (${#targets[@]} + cores - 1) / cores ))
unit_timeout=$(( 10 * share ))
pids=()
names=()
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=tests/fuzz/corpus/$name
  work=build/asan/fuzz-corpus-$name
  mkdir -p "$work"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "fuzz: $name for ${seconds}s"
  # Inputs up to 1 MiB: the readers' hostile classes (bombs, long lines, many
  # comments) need room.
  "build/asan/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$unit_timeout" -rss_limit_mb=2048 -max_len=1048576 \
    -print_final_stats=1 "$work" "${seeds[@]}" 2>"build/asan/fuzz-$name.log" &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $name $(grep -E '^stat::number_of_executed_units' "build/asan/fuzz-$name.log" || true)"
  else
    tail -60 "build/asan/fuzz-$name.log"
    echo "fuzz: $name FAILED"
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
echo "fuzz: all targets passed"
