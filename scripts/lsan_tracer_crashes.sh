#!/usr/bin/env bash
# Prints, joined by '|', the tests of CTest's last run (its Testing/Temporary
# folder) that failed only because LeakSanitizer's tracer crashed at exit,
# and nothing when any failed test failed otherwise: then no rerun can help.
set -euo pipefail
dir="$1"
[ -s "$dir/LastTestsFailed.log" ] || exit 0
names=()
while IFS= read -r line; do
  name="${line#*:}"
  # The test's output as CTest logged it: from its "Testing:" line to the next test's.
  output=$(awk -v want="$name" '
    /^[0-9]+\/[0-9]+ Testing: / { on = ($3 == want) }
    on' "$dir/LastTest.log")
  if ! grep -q "^Tracer caught signal" <<<"$output" ||
     ! grep -q "LeakSanitizer has encountered a fatal error" <<<"$output"; then
    exit 0
  fi
  names+=("$name")
done <"$dir/LastTestsFailed.log"
(IFS='|'; echo "${names[*]}")
