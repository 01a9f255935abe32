#!/usr/bin/env bash
# Builds the libraries the Windows variant links that Debian ships no MinGW
# build of, from Debian's own source packages, as static libraries for
# x86_64-w64-mingw32 into build/windows-deps/prefix. zlib comes from Debian's
# MinGW package (libz-mingw-w64-dev). A library already built is skipped.
#
# The built prefix is kept outside the checkout, in
# ${XDG_CACHE_HOME:-~/.cache}/vexholt-windows-deps/<key> (VEXHOLT_WINDOWS_DEPS_CACHE
# names another folder; "none" keeps it inside build/windows-deps), and
# build/windows-deps/prefix links to it: a fresh clone then fetches and builds
# nothing. The key is a hash of this script, the toolchain file, the cross
# compiler's version, the GoogleTest and zlib packages' versions and the
# source packages' versions, so a change to any of them builds anew.
#
# Built: kissfft, bzip2, libogg-free FLAC, FreeType (without its optional
# libraries), libpng, libjpeg-turbo (without its assembler parts: no nasm
# here), libmad, GLEW and GoogleTest (from the sources libgtest-dev ships).
set -euo pipefail
. "$(dirname "$0")/apt_lock.sh"
cd "$(dirname "$0")/.."
root="$PWD/build/windows-deps"
src="$root/src"
prefix="$root/prefix"
host=x86_64-w64-mingw32
cc="$host-gcc-posix"
cxx="$host-g++-posix"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$src"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# apt-get source needs the source lists beside the binary ones.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "windows deps: adding the source package lists"
  sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' |
    $SUDO tee /etc/apt/sources.list.d/vexholt-deb-src.sources >/dev/null
  apt_get update -q
fi

sources=(kissfft bzip2 flac freetype libpng1.6 libjpeg-turbo libmad glew)
cache="${VEXHOLT_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexholt-windows-deps}"
if [ "$cache" != none ]; then
  key=$({
    cat scripts/windows_deps.sh cmake/MinGW64.cmake
    "$cxx" --version | head -n1
    dpkg-query -W -f='${Package} ${Version}\n' libgtest-dev libz-mingw-w64-dev 2>/dev/null || true
    apt-cache showsrc --only-source "${sources[@]}" 2>/dev/null | grep -E '^(Package|Version):' || true
  } | sha256sum | cut -c1-16)
  cached="$cache/$key/prefix"
  mkdir -p "$cached"
  # One clone builds a key at a time; the others wait for it and use its
  # prefix. A prefix is used only once it is complete.
  exec 9>"$cache/$key/lock"
  flock 9
  if [ -L "$prefix" ] || [ ! -e "$prefix" ]; then
    ln -sfn "$cached" "$prefix"
  else
    echo "windows deps: $prefix is a folder of this checkout: it is used as it is" >&2
    cached="$prefix"
  fi
  if [ -f "$cache/$key/complete" ] && [ "$cached" != "$prefix" ]; then
    echo "windows deps: cached ($cached)"
    exit 0
  fi
  prefix="$cached"
fi
mkdir -p "$prefix/lib" "$prefix/include"

# The unpacked source folder of a Debian source package (fetched once).
source_of() {
  local package="$1"
  local found
  found=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  if [ -z "$found" ]; then
    # A security update's files may be missing from the mirror: then the
    # release's own version.
    (cd "$src" && { apt-get source -q "$package" >/dev/null 2>"$src/$package.log" ||
      apt-get source -q "$package/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null 2>>"$src/$package.log"; }) || true
    found=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  fi
  if [ -z "$found" ]; then
    # A package whose Debian changes are missing from the mirror: its
    # upstream tarball as fetched, unpacked by hand.
    local orig
    orig=$(find "$src" -maxdepth 1 -name "${package}_*.orig.tar.*" ! -name '*.asc' | head -n1)
    [ -n "$orig" ] || { echo "windows deps: no source of $package (see $src/$package.log)" >&2; return 1; }
    tar xf "$orig" -C "$src"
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
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include "$@" >"$dir/build-mingw.log" 2>&1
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

if [ ! -f "$prefix/lib/libpng16.a" ]; then
  echo "windows deps: libpng"
  dir=$(source_of libpng1.6)
  cmake_build "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
fi

if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  echo "windows deps: libjpeg-turbo"
  dir=$(source_of libjpeg-turbo)
  # Its own install-folder rules take relative folders from the working
  # folder: absolute ones.
  cmake_build "$dir" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" -DCMAKE_INSTALL_BINDIR="$dir/build-mingw/bin" \
    -DCMAKE_INSTALL_DOCDIR="$dir/build-mingw/doc" -DCMAKE_INSTALL_MANDIR="$dir/build-mingw/man"
fi

if [ ! -f "$prefix/lib/libmad.a" ]; then
  echo "windows deps: libmad"
  dir=$(source_of libmad)
  # Its 2004 configure does not know this target; the library is eleven C
  # files and a ready mad.h, built with the 64-bit fixed-point multiply the
  # Linux package uses on x86-64.
  rm -rf "$dir/build-mingw"
  mkdir -p "$dir/build-mingw"
  for unit in bit decoder fixed frame huffman layer12 layer3 stream synth timer version; do
    "$cc" -O2 -DFPM_64BIT -DNDEBUG -I"$dir" -c "$dir/$unit.c" -o "$dir/build-mingw/$unit.o" 2>>"$dir/build-mingw/build.log"
  done
  "$host-ar" rcs "$prefix/lib/libmad.a" "$dir"/build-mingw/*.o
  cp "$dir/mad.h" "$prefix/include/"
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: mad\nDescription: MPEG audio decoder\nVersion: 0.15.1b\nLibs: -L${libdir} -lmad\nCflags: -I${includedir}\n' \
    "$prefix" >"$prefix/lib/pkgconfig/mad.pc"
fi

if [ ! -f "$prefix/lib/libglew32.a" ]; then
  echo "windows deps: glew"
  dir=$(source_of glew)
  # One C file: built static, without GLU, as its users define GLEW_STATIC.
  mkdir -p "$dir/build-mingw" "$prefix/include/GL"
  "$cc" -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$dir/include" -c "$dir/src/glew.c" -o "$dir/build-mingw/glew.o"
  "$host-ar" rcs "$prefix/lib/libglew32.a" "$dir/build-mingw/glew.o"
  cp "$dir"/include/GL/glew.h "$dir"/include/GL/wglew.h "$prefix/include/GL/"
fi

if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "windows deps: googletest"
  rm -rf "$src/googletest"
  cp -r /usr/src/googletest "$src/googletest"
  cmake_build "$src/googletest" -Dgtest_disable_pthreads=OFF
fi
[ "${key:-}" ] && [ "$prefix" = "$cache/$key/prefix" ] && touch "$cache/$key/complete"
echo "windows deps: done ($prefix)"
