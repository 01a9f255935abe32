#!/usr/bin/env bash
# Puts the built plug-ins where Linux hosts look for them.
#   bash scripts/install.sh               ~/.vst3/Vexholt.vst3, ~/.lxvst/Vexholt.so
#   bash scripts/install.sh --system      /usr/local/lib/vst3, /usr/local/lib/lxvst
#   bash scripts/install.sh --prefix DIR  DIR/lib/vst3, DIR/lib/lxvst
# With --uninstall it removes what the same call put there (the bundle, the
# library, and each of the two folders that the install made, when that leaves
# it empty; a folder that was there before stays). The
# plug-ins come from build/release/plugins (VEXHOLT_BUILD names another
# build folder); a missing build is made first. Uses sudo only where the
# folders are not writable.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: bash scripts/install.sh [--system | --prefix DIR] [--uninstall]" >&2
  exit 2
}
prefix="" uninstall=0
while [ $# -gt 0 ]; do
  case "$1" in
    --system) prefix=/usr/local ;;
    --prefix) [ $# -ge 2 ] || usage; prefix="$2"; shift ;;
    --uninstall) uninstall=1 ;;
    *) usage ;;
  esac
  shift
done
if [ -n "$prefix" ]; then
  vst3_dir="$prefix/lib/vst3" vst2_dir="$prefix/lib/lxvst"
else
  vst3_dir="$HOME/.vst3" vst2_dir="$HOME/.lxvst"
fi
bundle="$vst3_dir/Vexholt.vst3" library="$vst2_dir/Vexholt.so"
# A folder the install made holds this mark, so --uninstall knows to take the
# folder out as well and leaves one that was there before.
mark=".Vexholt-made-this-folder"

# sudo for a folder the user cannot write (the system folders).
as_needed() {  # as_needed FOLDER COMMAND...
  local folder="$1"
  shift
  while [ ! -e "$folder" ]; do folder=$(dirname "$folder"); done
  if [ -w "$folder" ]; then
    "$@"
  else
    sudo "$@"
  fi
}

if [ $uninstall -eq 1 ]; then
  for item in "$bundle" "$library"; do
    if [ -e "$item" ]; then
      as_needed "$(dirname "$item")" rm -rf "$item"
      echo "install: removed $item"
    fi
  done
  for folder in "$vst3_dir" "$vst2_dir"; do
    [ -f "$folder/$mark" ] || continue
    as_needed "$folder" rm -f "$folder/$mark"
    if [ -z "$(ls -A "$folder")" ]; then
      as_needed "$(dirname "$folder")" rmdir "$folder"
      echo "install: removed the empty folder $folder"
    fi
  done
  exit 0
fi

build="${VEXHOLT_BUILD:-build/release}"
built_bundle="$build/plugins/Vexholt.vst3" built_library="$build/plugins/Vexholt.so"
if [ ! -f "$built_bundle/Contents/x86_64-linux/Vexholt.so" ] || [ ! -f "$built_library" ]; then
  if [ -n "${VEXHOLT_BUILD:-}" ]; then
    echo "install: no plug-ins in $build/plugins" >&2
    exit 1
  fi
  echo "install: no plug-ins built yet: building them"
  bash scripts/setup.sh
  bash scripts/build.sh release vexholt_plugins
fi
for folder in "$vst3_dir" "$vst2_dir"; do
  if [ ! -d "$folder" ]; then
    as_needed "$folder" mkdir -p "$folder"
    as_needed "$folder" touch "$folder/$mark"
  fi
done
# A bundle from an older install goes whole, so no file of it stays behind.
as_needed "$vst3_dir" rm -rf "$bundle"
as_needed "$vst3_dir" cp -R "$built_bundle" "$bundle"
as_needed "$vst2_dir" cp "$built_library" "$library.new"
as_needed "$vst2_dir" mv -f "$library.new" "$library"
echo "install: VST 3 bundle  $bundle"
echo "install: VST 2 library $library"
if [ -z "$prefix" ]; then
  cat <<EOF
Hosts that look in ~/.vst3 and ~/.lxvst find Vexholt after a rescan. Ardour 7
finds the VST 3 bundle in ~/.vst3; for the VST 2 library add $vst2_dir to the
Linux VST path (Edit > Preferences > Plugins > VST), or use --system.
EOF
fi
