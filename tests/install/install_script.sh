#!/usr/bin/env bash
# scripts/install.sh as a user without root runs it, in a home folder of the
# test's own that already holds another plug-in in ~/.vst3 and no ~/.lxvst:
# it puts the built bundle into ~/.vst3 and the built library into ~/.lxvst,
# Ardour's scanners read them there under their names, and --uninstall gives
# the home folder back as it was, also where ~/.vst3 and ~/.lxvst were there
# before, empty. --prefix puts the same two into
# PREFIX/lib/vst3 and PREFIX/lib/lxvst (--system is --prefix /usr/local) and
# takes them out again.
#   install_script.sh INSTALL_SH BUILD_DIR VERSION VST2_LIBRARY VST3_BUNDLE
set -euo pipefail
script="$1" build="$2" version="$3" vst2="$4" vst3="$5"
source "$(dirname "$0")/scan_installed.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/.vst3/Other.vst3/Contents/x86_64-linux" "$home/.config"
echo other >"$home/.vst3/Other.vst3/Contents/x86_64-linux/Other.so"
echo settings >"$home/.config/settings"
tree() { (cd "$1" && find . -printf '%y %m %p\n' | sort); }
before=$(tree "$home")
export VEXHOLT_BUILD="$build"
run() { HOME=$home bash "$script" "$@" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }; }
run
fail=0
cmp -s "$home/.lxvst/Vexholt.so" "$vst2" || { echo "HOME/.lxvst/Vexholt.so is not the built library"; fail=1; }
diff -r "$home/.vst3/Vexholt.vst3" "$vst3" >/dev/null || { echo "HOME/.vst3/Vexholt.vst3 is not the built bundle"; fail=1; }
[ -f "$home/.vst3/Other.vst3/Contents/x86_64-linux/Other.so" ] || { echo "the other plug-in went"; fail=1; }
# Installing again over the first install changes nothing.
after_once=$(tree "$home")
run
[ "$(tree "$home")" = "$after_once" ] || { echo "a second install changed the home folder"; fail=1; }
scan=0
scan_installed "$home/.vst3/Vexholt.vst3" "$home/.lxvst/Vexholt.so" "$version" || scan=$?
[ $scan -eq 1 ] && fail=1
run --uninstall
if [ "$(tree "$home")" != "$before" ]; then
  printf 'after --uninstall the home folder differs:\n'
  diff <(echo "$before") <(tree "$home") || true
  fail=1
fi
# The system layout, into a prefix the test owns.
prefix=$work/usr/local
HOME=$home bash "$script" --prefix "$prefix" >/dev/null
listing=$(cd "$work/usr" && find . ! -type d | sort)
expected="./local/lib/lxvst/.Vexholt-made-this-folder
./local/lib/lxvst/Vexholt.so
./local/lib/vst3/.Vexholt-made-this-folder
./local/lib/vst3/Vexholt.vst3/Contents/x86_64-linux/Vexholt.so"
[ "$listing" = "$expected" ] || { printf 'install.sh --prefix gave\n%s\n' "$listing"; fail=1; }
[ "$(tree "$home")" = "$before" ] || { echo "install.sh --prefix changed the home folder"; fail=1; }
mkdir -p "$prefix/lib/vst3/Kept.vst3"
HOME=$home bash "$script" --prefix "$prefix" --uninstall >/dev/null
left=$(cd "$work/usr" && find . | sort)
[ "$left" = "$(printf '.\n./local\n./local/lib\n./local/lib/vst3\n./local/lib/vst3/Kept.vst3')" ] ||
  { printf 'install.sh --prefix --uninstall left\n%s\n' "$left"; fail=1; }
# Folders that were there before, empty, stay after --uninstall.
home2=$work/home2
mkdir -p "$home2/.vst3" "$home2/.lxvst"
before2=$(tree "$home2")
HOME=$home2 bash "$script" >/dev/null
HOME=$home2 bash "$script" --uninstall >/dev/null
[ "$(tree "$home2")" = "$before2" ] ||
  { printf 'with empty ~/.vst3 and ~/.lxvst before, --uninstall left\n%s\n' "$(tree "$home2")"; fail=1; }
[ $fail -eq 0 ] || exit 1
echo "install.sh put both plug-ins into the home and prefix folders and --uninstall took exactly them out"
[ $scan -eq 0 ] || exit 77
