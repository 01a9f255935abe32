#!/usr/bin/env bash
# Runs a command against a virtual X server of its own: starts Xvfb on a free
# display (the server picks it and reports it once it is ready), runs the
# command with DISPLAY set, then stops that server by its process id.
#   bash scripts/xvfb.sh build/release/tests/test_gui --gtest_filter='*X11*'
#   bash scripts/xvfb.sh ctest --test-dir build/release -R gui
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 command [arguments...]" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "xvfb: Xvfb is not installed (scripts/setup.sh)" >&2; exit 1; }
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$ready"
}
trap stop EXIT
for _ in $(seq 1 100); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || { echo "xvfb: the server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$ready" ] || { echo "xvfb: the server did not report its display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$ready")"
status=0
"$@" || status=$?
exit $status
