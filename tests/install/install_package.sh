#!/usr/bin/env bash
# The Debian package as CI makes it (cpack -G DEB from the build folder):
# vexholt_<version>_<arch>.deb, holding exactly the two plug-ins (stripped)
# under /usr/lib/vst3 and /usr/lib/lxvst and the docs, owned by root; its
# control fields name the version of the product's identity header, and
# its dependencies cover the package of every shared library the plug-ins
# link. Unpacked into a root of the test's own, Ardour's scanners read both
# plug-ins there. Exit 77 (skipped) without the Debian packaging tools.
#   install_package.sh BUILD_DIR VERSION VST2_LIBRARY VST3_BUNDLE
set -euo pipefail
build="$1" version="$2" vst2="$3" vst3="$4"
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is not installed: the package test skipped"
    exit 77
  fi
done
source "$(dirname "$0")/scan_installed.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/vexholt_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "no vexholt_${version}_${arch}.deb; cpack made:"
  ls "$work/out"
  exit 1
fi
fail=0
contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
expected="./usr/lib/lxvst/Vexholt.so
./usr/lib/vst3/Vexholt.vst3/Contents/x86_64-linux/Vexholt.so
./usr/share/doc/vexholt/README.md.gz
./usr/share/doc/vexholt/copyright"
[ "$files" = "$expected" ] || { printf 'the package holds\n%s\nnot\n%s\n' "$files" "$expected"; fail=1; }
owners=$(awk '{ print $2 }' <<<"$contents" | sort -u)
[ "$owners" = root/root ] || { echo "files owned by $owners"; fail=1; }
control=$(dpkg-deb -I "$deb" control)
field() { sed -n "s/^$1: //p" <<<"$control"; }
for pair in "Package=vexholt" "Version=$version" "Architecture=$arch" "Section=sound" "Recommends=xdg-utils"; do
  [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || { echo "${pair%%=*}: $(field "${pair%%=*}"), not ${pair#*=}"; fail=1; }
done
for name in Maintainer Description Depends; do
  [ -n "$(field $name)" ] || { echo "no $name"; fail=1; }
done
# Every library the plug-ins link is some package's; that package must be
# among the dependencies (the C library's included).
depends=$(field Depends)
depended=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u)
needed=$(for library in "$vst2" "$vst3/Contents/x86_64-linux/Vexholt.so"; do
  readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
for soname in $needed; do
  owners=$(dpkg -S "*/$soname" 2>/dev/null | sed 's/[:,].*//' | sort -u)
  if ! grep -Fxq -f <(echo "${owners:-?}") <<<"$depended"; then
    echo "$soname (package $(tr '\n' ' ' <<<"${owners:-none}")) is not in Depends: $depends"
    fail=1
  fi
done
[ -n "$needed" ] || { echo "no linked libraries found"; fail=1; }
dpkg-deb -x "$deb" "$work/root"
for library in "$work/root/usr/lib/lxvst/Vexholt.so" "$work/root/usr/lib/vst3/Vexholt.vst3/Contents/x86_64-linux/Vexholt.so"; do
  ! readelf -S "$library" | grep -q '\.symtab' || { echo "$library is not stripped"; fail=1; }
done
scan=0
scan_installed "$work/root/usr/lib/vst3/Vexholt.vst3" "$work/root/usr/lib/lxvst/Vexholt.so" "$version" || scan=$?
[ $scan -eq 1 ] && fail=1
[ $fail -eq 0 ] || { dpkg-deb -I "$deb"; exit 1; }
echo "$(basename "$deb"): the two plug-ins and the docs; Depends: $depends"
[ $scan -eq 0 ] || exit 77
