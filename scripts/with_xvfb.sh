#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server: the server picks
# a free display number itself (so parallel runs never collide), is waited
# for, and is stopped by its process id when the command ends, whatever its
# result. Without Xvfb the command runs as it is (X11 tests then skip). The
# server must not reset when its last client leaves: a test connecting during
# that reset would find no display and skip.
set -uo pipefail
if ! command -v Xvfb > /dev/null; then
  echo "with_xvfb: Xvfb not installed; running without a display" >&2
  exec "$@"
fi
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$number_file" > /dev/null 2>&1 &
xvfb_pid=$!
stop() {
  kill "$xvfb_pid" 2> /dev/null
  wait "$xvfb_pid" 2> /dev/null
  rm -f "$number_file"
}
trap stop EXIT
display=""
for _ in $(seq 1 200); do
  if ! kill -0 "$xvfb_pid" 2> /dev/null; then break; fi
  number=$(tr -dc '0-9' < "$number_file")
  if [ -n "$number" ] && xdpyinfo -display ":$number" > /dev/null 2>&1; then
    display=":$number"
    break
  fi
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "with_xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY="$display" "$@"
