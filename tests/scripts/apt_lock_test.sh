#!/usr/bin/env bash
# The set-up scripts' wait for the apt/dpkg lock (scripts/apt_lock.sh), on a
# lock file of the test's own: a free lock passes at once and says nothing; a
# held one is found busy, and the wait says so and ends once the holder lets
# go, without running out.
set -euo pipefail
work=$(mktemp -d)
holder=
trap 'if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
lock="$work/lock"
: >"$lock"
APT_LOCK_FILES="$lock" APT_LOCK_WAIT=30
. "$(dirname "$0")/../../scripts/apt_lock.sh"
fail() { echo "apt_lock_test: $*" >&2; exit 1; }

apt_lock_busy && fail "a free lock counts as held"
[ -z "$(apt_lock_await)" ] || fail "the wait spoke of a free lock"

# A POSIX record lock, as apt and dpkg take theirs, held for two seconds.
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
time.sleep(2)' "$lock" &
holder=$!
for _ in $(seq 50); do apt_lock_busy && break; sleep 0.1; done
apt_lock_busy || fail "the held lock was not found"
said=$(apt_lock_await) || fail "the wait ran out"
case "$said" in *"holds the apt/dpkg lock; waiting"*"is free after"*) ;; *) fail "the wait said: $said" ;; esac
apt_lock_busy && fail "the lock counts as held after its holder let go"
wait "$holder" || true
holder=
echo "apt_lock_test: passed"
