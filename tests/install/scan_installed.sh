# shellcheck shell=bash
# Sourced by the install tests.
#   scan_installed VST3_BUNDLE VST2_LIBRARY VERSION
# Debian's Ardour 7 scanners read the installed VST 3 bundle and VST 2
# library where they lie, under the product's names, the bundle with the
# given version. Answers 77 when Ardour is missing, 1 on a fault.
scan_installed() {
  local bundle="$1" library="$2" version="$3" scanners=/usr/lib/ardour7 cache vst3 vst2 fail=0
  if [ ! -x "$scanners/ardour-vst3-scanner" ] || [ ! -x "$scanners/ardour-vst-scanner" ]; then
    echo "Ardour 7 is not installed: the scan of $bundle and $library skipped"
    return 77
  fi
  # The scanners' caches and settings stay out of the folders under test.
  cache=$(mktemp -d)
  vst3=$(HOME=$cache XDG_CACHE_HOME=$cache XDG_CONFIG_HOME=$cache LD_LIBRARY_PATH=$scanners \
         timeout 60 "$scanners/ardour-vst3-scanner" -v -f "$bundle" 2>&1) || true
  vst2=$(HOME=$cache XDG_CACHE_HOME=$cache XDG_CONFIG_HOME=$cache LD_LIBRARY_PATH=$scanners \
         timeout 60 "$scanners/ardour-vst-scanner" -v -f "$library" 2>&1) || true
  rm -rf "$cache"
  if ! grep -q "name=\"Vexholt\" vendor=\"Tarnwick\" category=\"Fx|Dynamics\" version=\"$version\"" <<<"$vst3"; then
    printf 'the VST 3 scanner did not read Vexholt %s in %s:\n%s\n' "$version" "$bundle" "$vst3"
    fail=1
  fi
  if ! grep -q 'name="Vexholt" creator="Tarnwick"' <<<"$vst2"; then
    printf 'the VST 2 scanner did not read Vexholt in %s:\n%s\n' "$library" "$vst2"
    fail=1
  fi
  [ $fail -eq 0 ] || return 1
  echo "Ardour's scanners read Vexholt $version in $bundle and $library"
}
