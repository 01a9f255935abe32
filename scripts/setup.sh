#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Vexholt.
# Does nothing when everything is present. "setup.sh windows" installs what
# the Windows variant needs instead: the MinGW-w64 cross compiler, Debian's
# MinGW zlib and Wine, and builds the other libraries from Debian's sources.
set -euo pipefail
. "$(dirname "$0")/apt_lock.sh"
if [ "${1:-}" = windows ]; then
  packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 libgtest-dev cmake ninja-build pkg-config dpkg-dev)
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -q
    apt_get install -y -q --no-install-recommends "${missing[@]}"
  fi
  exec bash "$(dirname "$0")/windows_deps.sh"
fi
packages=(
  build-essential cmake ninja-build pkg-config git python3 time
  clang libclang-rt-dev clang-format lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev bzip2 libfreetype-dev libflac-dev
  libpng-dev libjpeg62-turbo-dev
  libkissfft-dev libfftw3-dev libxml2-dev
  # the AVX-512 builds emulated for the tests on processors without AVX-512
  libsimde-dev
  libsndfile1-dev libmad0-dev sox lame
  gnuplot-nox
  # the Debian package: dpkg-shlibdeps, and file, with which CPack finds the libraries
  dpkg-dev file
  fonts-dejavu-core fonts-roboto
  python3-cairo python3-pil
  # the ISO language and country lists the description language's item lists are generated from
  iso-codes
  libx11-dev libxtst-dev xvfb x11-utils xdotool
  libgl1-mesa-dev libegl-dev libglew-dev libgl1-mesa-dri libegl-mesa0
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# Third-party Linux plug-ins the render host is tested against (a VST 2 and a
# VST 3 compressor), and Ardour, the real host our bundles are scanned and
# rendered in, with openbox, the window manager its GUI runs under in
# scripts/ardour_gui_check.sh. Best effort: their tests skip when these
# cannot be had.
plugins=(lsp-plugins-vst zam-plugins ardour openbox)
missing=()
for p in "${plugins[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} (test plug-ins)"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  apt_get install -y -q --no-install-recommends "${missing[@]}" ||
    { apt_get update -q && apt_get install -y -q --no-install-recommends "${missing[@]}"; } ||
    echo "setup: could not install ${missing[*]}; the tests that need them will be skipped"
fi
