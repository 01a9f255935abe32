#!/usr/bin/env bash
# Renders the product under Wine through the Windows build's Vexholt.dll and
# Vexholt.vst3 with vexholt-render.exe (the state saved and restored into a
# second instance, as the render host always does), and through the Linux
# build's Vexholt.so and Vexholt.vst3 with its vexholt-render, at the base
# kernels (processor level 7), with the same test program, settings and
# automation, then once more without the automation. Prints how far each
# Windows render lies from the Linux one and fails unless every sample is
# equal or, where not, within -120 dBFS, or unless the state round trip ends
# as on Linux.
# Needs build/release and build/windows built (scripts/build.sh release,
# scripts/build.sh windows).
set -euo pipefail
cd "$(dirname "$0")/.."
linux=build/release
windows=build/windows
for file in "$linux/tools/render/vexholt-render" "$linux/plugins/Vexholt.so" "$windows/tools/render/vexholt-render.exe" \
  "$windows/plugins/Vexholt.dll" "$windows/plugins/Vexholt.vst3/Contents/x86_64-win/Vexholt.vst3"; do
  [ -f "$file" ] || { echo "windows render: $file is not built" >&2; exit 2; }
done
export PATH="/usr/lib/wine:$PATH"
out=$(mktemp -d "${TMPDIR:-/tmp}/vexholt-render-XXXXXX")
prefix="$out/wine"
server_started=0
cleanup() {
  [ "$server_started" = 1 ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
timeout 300 wine64 wineboot -i >/dev/null 2>&1
server_started=1

# The settings of the kernel-level comparison on Linux: input gain, dry/wet,
# saturator, attack, release and the side-chain filters moved, three of them
# automated, blocks that leave partial vector steps.
# A second pass leaves out the automation: then the second instance, started
# from the first one's saved state, must play exactly as the first.
moved=(--signal program --seconds 3 --block 100 --cpu-level 7)
for p in 0=0.8 1=0.3 2=0.7 3=0.85 5=0.6 6=0.7 9=0.2 10=0.8 11=0.3 12=0.6; do moved+=(--param "$p"); done
automated=("${moved[@]}")
for a in 2 6 11; do automated+=(--automate "$a"); done

# Wine shows the whole file system as drive Z:.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}
render_linux() { timeout 300 "$linux/tools/render/vexholt-render" "$1" "${settings[@]}" --out "$2" >"$2.log" 2>&1; }
# Windows ends its lines with CR LF.
state_line() { tr -d '\r' <"$1" | grep '^state:' || true; }
render_windows() {
  timeout 600 wine64 "$windows/tools/render/vexholt-render.exe" "$(windows_path "$1")" "${settings[@]}" \
    --out "$(windows_path "$2")" >"$2.log" 2>&1
}

failed=0
for pass in automated plain; do
if [ "$pass" = automated ]; then settings=("${automated[@]}"); else settings=("${moved[@]}"); fi
for kind in vst2 vst3; do
  if [ "$kind" = vst2 ]; then
    linux_plugin="$linux/plugins/Vexholt.so" windows_plugin="$windows/plugins/Vexholt.dll"
  else
    linux_plugin="$linux/plugins/Vexholt.vst3" windows_plugin="$windows/plugins/Vexholt.vst3"
  fi
  start=$(date +%s)
  render_linux "$linux_plugin" "$out/linux-$kind.wav" || { echo "windows render: Linux $kind failed"; cat "$out/linux-$kind.wav.log"; exit 1; }
  if ! render_windows "$windows_plugin" "$out/windows-$kind.wav"; then
    echo "windows render: $kind under Wine FAILED"; tail -n 30 "$out/windows-$kind.wav.log"; failed=1; continue
  fi
  # The state round trip ends as on Linux (with automation moving
  # parameters the second instance may differ there too), and without
  # automation in identical output.
  if [ "$(state_line "$out/windows-$kind.wav.log")" != "$(state_line "$out/linux-$kind.wav.log")" ] ||
     { [ "$pass" = plain ] && ! grep -q "identical output" "$out/windows-$kind.wav.log"; }; then
    echo "windows render: $kind ($pass) under Wine: $(state_line "$out/windows-$kind.wav.log"); Linux: $(state_line "$out/linux-$kind.wav.log")"
    failed=1; continue
  fi
  # The sample data of both files (32-bit float, interleaved), compared.
  if ! python3 - "$out/linux-$kind.wav" "$out/windows-$kind.wav" "$kind ($pass)" <<'PY'; then failed=1; fi
import math, struct, sys
def samples(path):
    data = open(path, "rb").read()
    at, fmt, body = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, at + 8)
        elif tag == b"data":
            body = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    assert fmt is not None and fmt[0] == 3 and fmt[5] == 32 and body is not None, path + ": not 32-bit float WAV"
    return fmt[1], fmt[2], struct.unpack("<%df" % (len(body) // 4), body)
lc, lr, linux = samples(sys.argv[1])
wc, wr, windows = samples(sys.argv[2])
kind = sys.argv[3]
if (lc, lr, len(linux)) != (wc, wr, len(windows)):
    print(f"windows render: {kind}: {wc} channels at {wr} Hz, {len(windows)} samples; Linux {lc}, {lr}, {len(linux)}")
    sys.exit(1)
differ = sum(1 for a, b in zip(linux, windows) if a != b)
largest = max((abs(a - b) for a, b in zip(linux, windows)), default=0.0)
if differ == 0:
    print(f"windows render: {kind}: {len(linux)} samples, bit for bit the Linux build's")
    sys.exit(0)
db = 20 * math.log10(largest)
print(f"windows render: {kind}: {differ} of {len(linux)} samples differ, at most {largest:.3g} ({db:.1f} dBFS)")
sys.exit(0 if db <= -120 else 1)
PY
  echo "windows render: $kind ($pass) took $(($(date +%s) - start)) s (both renders), $(state_line "$out/windows-$kind.wav.log")"
done
done
[ "$failed" -eq 0 ]
