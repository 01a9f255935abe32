#!/usr/bin/env bash
# Builds the libraries the Windows variant links that Debian ships no MinGW
# build of, from Debian's own source packages, as static libraries for
# x86_64-w64-mingw32 into build/windows-deps/prefix. zlib comes from Debian's
# MinGW package (libz-mingw-w64-dev). A library already built is skipped.
#
# Built: kissfft, bzip2, libogg-free FLAC, FreeType (without its optional
# libraries) and GoogleTest (from the sources libgtest-dev ships).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD/build/windows-deps"
src="$root/src"
prefix="$root/prefix"
host=x86_64-w64-mingw32
cc="$host-gcc-posix"
cxx="$host-g++-posix"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$src" "$prefix/lib" "$prefix/include"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# apt-get source needs the source lists beside the binary ones.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "windows deps: adding the source package lists"
  sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' |
    $SUDO tee /etc/apt/sources.list.d/vexholt-deb-src.sources >/dev/null
  $SUDO apt-get update -q
fi

# The unpacked source folder of a Debian source package (fetched once).
source_of() {
  local package="$1"
  local found
  found=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  if [ -z "$found" ]; then
    (cd "$src" && apt-get source -q "$package" >/dev/null 2>"$src/$package.log")
    found=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  fi
  echo "$found"
}

toolchain="$PWD/cmake/MinGW64.cmake"
cmake_build() {
  local dir="$1"
  shift
  cmake -S "$dir" -B "$dir/build-mingw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include "$@" >"$dir/build-mingw.log"
  cmake --build "$dir/build-mingw" -j"$jobs" >>"$dir/build-mingw.log"
  cmake --install "$dir/build-mingw" >>"$dir/build-mingw.log"
}

if [ ! -f "$prefix/lib/libkissfft-float.a" ]; then
  echo "windows deps: kissfft"
  dir=$(source_of kissfft)
  cmake_build "$dir" -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF \
    -DKISSFFT_PKGCONFIG=ON -DKISSFFT_OPENMP=OFF
fi

if [ ! -f "$prefix/lib/libbz2.a" ]; then
  echo "windows deps: bzip2"
  dir=$(source_of bzip2)
  (cd "$dir" && make -s libbz2.a CC="$cc" AR="$host-ar" RANLIB="$host-ranlib" CFLAGS="-O2 -D_FILE_OFFSET_BITS=64" >/dev/null)
  cp "$dir/libbz2.a" "$prefix/lib/"
  cp "$dir/bzlib.h" "$prefix/include/"
  (cd "$dir" && make -s clean >/dev/null)
fi

if [ ! -f "$prefix/lib/libFLAC.a" ]; then
  echo "windows deps: flac"
  dir=$(source_of flac)
  cmake_build "$dir" -DWITH_OGG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DWITH_STACK_PROTECTOR=OFF
fi

if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  echo "windows deps: freetype"
  dir=$(source_of freetype)
  # Its gzip reader on the one zlib everything links, not a copy of its own.
  cmake_build "$dir" -DFT_REQUIRE_ZLIB=ON -DZLIB_USE_STATIC_LIBS=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
fi

if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "windows deps: googletest"
  rm -rf "$src/googletest"
  cp -r /usr/src/googletest "$src/googletest"
  cmake_build "$src/googletest" -Dgtest_disable_pthreads=OFF
fi
echo "windows deps: done ($prefix)"
