#!/usr/bin/env bash
# cmake --install honours DESTDIR and the prefix: the configured one, one
# given on the command line, and the "plugins" component alone. Each tree
# holds exactly the VST 3 bundle's library and the VST 2 library (the very
# files built, no AAX library) and, but for the plug-ins alone, the
# copyright file and the README; nothing lands outside the prefix.
#   install_tree.sh BUILD_DIR CONFIGURED_PREFIX VST2_LIBRARY VST3_BUNDLE
set -euo pipefail
build="$1" configured="$2" vst2="$3" vst3="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plugins="lib/lxvst/Vexholt.so
lib/vst3/Vexholt.vst3/Contents/x86_64-linux/Vexholt.so"
docs="share/doc/vexholt/README.md.gz
share/doc/vexholt/copyright"
fail=0
check() {  # check ROOT PREFIX FILES: the files under ROOT are PREFIX/FILES
  local root="$1" prefix="$2" expected actual
  expected=$(sed "s|^|.${prefix%/}/|" <<<"$3" | sort)
  actual=$(cd "$root" && find . ! -type d | sort)
  if [ "$actual" != "$expected" ]; then
    printf 'install into %s%s: expected\n%s\ngot\n%s\n' "$root" "$prefix" "$expected" "$actual"
    fail=1
    return
  fi
  cmp -s "$root$prefix/lib/lxvst/Vexholt.so" "$vst2" || { echo "$root: not the built VST 2 library"; fail=1; }
  cmp -s "$root$prefix/lib/vst3/Vexholt.vst3/Contents/x86_64-linux/Vexholt.so" \
    "$vst3/Contents/x86_64-linux/Vexholt.so" || { echo "$root: not the built VST 3 library"; fail=1; }
}
DESTDIR=$work/configured cmake --install "$build" >/dev/null
check "$work/configured" "$configured" "$plugins
$docs"
gzip -t "$work/configured$configured/share/doc/vexholt/README.md.gz" || fail=1
DESTDIR=$work/chosen cmake --install "$build" --prefix /opt/vexholt >/dev/null
check "$work/chosen" /opt/vexholt "$plugins
$docs"
DESTDIR=$work/plugins cmake --install "$build" --prefix /usr --component plugins >/dev/null
check "$work/plugins" /usr "$plugins"
[ $fail -eq 0 ] || exit 1
echo "cmake --install put the two plug-ins and the docs under DESTDIR and the prefix, and nothing else"
