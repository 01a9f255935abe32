# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, the POSIX
# thread variant (std::thread, std::mutex). The libraries it links that
# Debian has no MinGW package of are built by scripts/windows_deps.sh into
# build/windows-deps/prefix, which is searched before the compiler's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
get_filename_component(VEXHOLT_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VEXHOLT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the cross prefix's files.
set(ENV{PKG_CONFIG_LIBDIR} "${VEXHOLT_WINDOWS_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The compiler's runtime (libgcc, libstdc++, winpthread) goes into every
# binary, so a library imports nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# Debian's MinGW zlib has a DLL and a static library: the static one.
set(ZLIB_USE_STATIC_LIBS ON)
# Link with lld where it is installed: it links the many test programs and
# libraries several times faster than the MinGW binutils linker. MinGW's GCC
# ignores -fuse-ld=, so a specs file names the linker; lld takes no linker
# plug-in, and nothing here uses link-time optimisation.
find_program(VEXHOLT_MINGW_LLD ld.lld)
if(VEXHOLT_MINGW_LLD)
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT
           " -specs=${CMAKE_CURRENT_LIST_DIR}/MinGW64-lld.specs -fno-use-linker-plugin")
  endforeach()
endif()
