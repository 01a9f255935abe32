# One static library per area of library/. An area's CMakeLists.txt is just
#   vexholt_area(<dir> DEPENDS <targets...> [LIBS <system libs...>])
# Sources are every .cpp inside the folder and its sub-folders, except those of
# a nested area (a sub-folder with its own CMakeLists.txt, such as dsp/simd),
# so adding a file needs no build edit. The target is vexholt_<dir with / replaced by _>.
set_property(GLOBAL PROPERTY VEXHOLT_AREAS "")

# Unity builds: an area library or test program compiles its sources in
# batches, each batch one translation unit, so the headers an area's files
# share are read and compiled once per batch instead of once per file. The
# batches follow the globbed (sorted) order, so neighbours in a folder share
# one. A new file joins a batch with no edit here; its file-level names
# (anonymous namespaces, statics, macros) must not clash with its
# neighbours'. A file compiled with flags of its own (the instruction-set
# builds) is never batched: it stands alone with its flags.
option(VEXHOLT_UNITY "Compile the areas and their tests in unity batches" ON)
set(VEXHOLT_UNITY_AREA_BATCH 32 CACHE STRING "Source files per unity translation unit of an area")
# A test program's files define many local helpers and fixtures, so its
# batches meet more clashing names than an area's; the few files that clash
# with a neighbour are compiled alone (tests/CMakeLists.txt). Batches of 32
# rather than 16 read GoogleTest's and the libraries' headers, and emit the
# inline functions every file uses, half as often: about an eighth of the
# test programs' compile time.
set(VEXHOLT_UNITY_BATCH 32 CACHE STRING "Source files per unity translation unit of a test program")

# Compiled alone, by what the file holds: a file that includes Xlib's headers
# (also reached through GLX and Mesa's EGL) or, through GLU, the Windows
# headers, whose macros such as Bool, Status, None and CreateWindow
# would break every file after it in a batch; and a file that
# calls the hooks only a plug-in library defines (CreateProductPlugin, the
# VST 3 bundle's description, and the entries on them: CreatePluginInstance,
# the AAX ACF entries and the description that calls their dispatch), which must
# stay an object of its own in its area's library, so that a program linking
# the adapters without them (tests, benchmarks) does not pull it in.
function(vexholt_unity target)
  if(NOT VEXHOLT_UNITY)
    return()
  endif()
  set(batch ${VEXHOLT_UNITY_AREA_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                        UNITY_BUILD_BATCH_SIZE ${batch})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      file(STRINGS "${source}" alone REGEX "^#include <(X11/|GL/glx|GL/glu|EGL/)|CreatePluginInstance|CreateProductPlugin|KVst3BundleDescription|ACFRegisterPlugin|KAAXDispatch")
      # A Win32 back-end includes the system's headers, whose macros
      # (CreateWindow, WM_PAINT, ...) would break the window layer's names.
      if(alone OR source MATCHES "Win32(Test)?\\.cpp$")
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# A test program in unity batches. In a batch every file is an included one,
# so GCC takes a test fixture in an anonymous namespace, from which the
# TEST_F classes derive, for a type a header shares between translation
# units; here each is defined once, so that warning says nothing.
function(vexholt_unity_tests target)
  vexholt_unity(${target} ${VEXHOLT_UNITY_BATCH})
  if(VEXHOLT_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Source files compiled with their own instruction-set flags, alone: outside
# unity batches (whose other files must not get those flags) and outside the
# precompiled header (built for the base instruction set).
function(vexholt_own_flags_sources flags)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}"
                              SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The instruction-set builds of the area in this folder: every file named
# "...Avx2.cpp" is compiled for processor level 8 (AVX2 with FMA), every
# "...Avx512.cpp" for level 9 (the AVX-512 F, DQ, CD, BW and VL groups); the
# processor's level picks among the builds at run time (dsp/simd/dispatch).
function(vexholt_instruction_set_builds)
  file(GLOB_RECURSE avx2 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Avx2.cpp)
  file(GLOB_RECURSE avx512 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Avx512.cpp)
  vexholt_own_flags_sources("-mavx2;-mfma" ${avx2})
  vexholt_own_flags_sources("-mavx2;-mfma;-mavx512f;-mavx512dq;-mavx512cd;-mavx512bw;-mavx512vl" ${avx512})
endfunction()

# The standard library's headers are most of what a batch reads (four
# fifths of an area batch's lines): they are compiled once, into a
# precompiled header that every target of a group takes. A group is a set
# of targets whose flags agree (GCC and Clang refuse a header built with
# other code-generation or language flags), such as the areas without
# options of their own. (A target that takes another's header depends on
# that target: only targets every build of the group builds anyway can give.)
set(VEXHOLT_STD_HEADERS <algorithm> <array> <atomic> <bit> <cerrno> <chrono> <climits> <cmath>
    <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <exception>
    <functional> <initializer_list> <iterator> <limits> <map> <memory> <mutex> <new> <numbers>
    <optional> <span> <string> <string_view> <system_error> <thread> <tuple> <type_traits>
    <typeinfo> <utility> <vector>)
function(vexholt_group_pch target group)
  get_property(first GLOBAL PROPERTY VEXHOLT_PCH_${group})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY VEXHOLT_PCH_${group} ${target})
  endif()
endfunction()

function(vexholt_target_name out dir)
  string(REPLACE "/" "_" name "${dir}")
  set(${out} "vexholt_${name}" PARENT_SCOPE)
endfunction()

# The .cpp files under root, leaving out nested areas: the sub-folders of
# area dir that are areas of their own.
# Back-ends per system: a file whose name ends in "Win32.cpp" (or
# "Win32Test.cpp") is built for Windows only, where it replaces the file of
# the same name without "Win32"; VEXHOLT_NOT_ON_WINDOWS holds regular
# expressions of the files with no Windows build at all (set by the areas).
function(vexholt_system_sources list_var)
  set(files ${${list_var}})
  if(WIN32)
    set(kept)
    foreach(file IN LISTS files)
      string(REGEX REPLACE "\\.cpp$" "Win32.cpp" win32 "${file}")
      set(win32test "${win32}")
      if(file MATCHES "Test\\.cpp$")
        string(REGEX REPLACE "Test\\.cpp$" "Win32Test.cpp" win32test "${file}")
      endif()
      if(NOT file MATCHES "Win32(Test)?\\.cpp$" AND (EXISTS "${win32}" OR EXISTS "${win32test}"))
        continue()
      endif()
      set(skip OFF)
      # A test that stands on the POSIX interfaces, directly or through the
      # Linux test helpers (folders made with mkdtemp, locales made with
      # localedef, zlib's 64-bit offset calls; the window and editor test
      # rigs and the plug-ins on them keep a data home), is left out until
      # it has a Windows form.
      if(file MATCHES "/tests/")
        file(STRINGS "${file}" posix REGEX
             "^#include (<(unistd|dlfcn|fcntl|dirent|pwd|spawn|pthread|sys/(mman|wait|resource))\\.h>|\"support/(CommaLocale|DataHome|DeflateBomb|ControlTreeRig|EditorTestPlugin|FontTestHome|HeadlessWindowRig|ImageControlRig|OwnerWindowRig|ProductEditorRig|ScriptedModals|StandInOpener|TempFolder)\\.h\")|setenv\\(|mkdtemp\\(")
        if(posix)
          set(skip ON)
        endif()
      endif()
      foreach(pattern IN LISTS VEXHOLT_NOT_ON_WINDOWS)
        if(file MATCHES "${pattern}")
          set(skip ON)
        endif()
      endforeach()
      if(NOT skip)
        list(APPEND kept ${file})
      endif()
    endforeach()
    set(files ${kept})
  else()
    list(FILTER files EXCLUDE REGEX "Win32(Test)?\\.cpp$")
  endif()
  set(${list_var} ${files} PARENT_SCOPE)
endfunction()

function(vexholt_collect_sources out root dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp)
  foreach(other IN LISTS VEXHOLT_AREA_DIRS)
    string(FIND "${other}" "${dir}/" at)
    if(at EQUAL 0)
      string(LENGTH "${dir}/" skip)
      string(SUBSTRING "${other}" ${skip} -1 nested)
      list(FILTER found EXCLUDE REGEX "^${root}/${nested}/")
    endif()
  endforeach()
  vexholt_system_sources(found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# OPTIONS: compile options of the area's own files.
function(vexholt_area dir)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS;OPTIONS" ${ARGN})
  vexholt_target_name(target "${dir}")
  vexholt_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/library)
    target_link_libraries(${target} PUBLIC ${A_DEPENDS} ${A_LIBS})
    # An area with options of its own (the signal-processing kernels) spends
    # its time generating code, not reading headers: a header of its own
    # would cost more than it saves.
    if(A_OPTIONS)
      target_compile_options(${target} PRIVATE ${A_OPTIONS})
    else()
      vexholt_group_pch(${target} areas ${VEXHOLT_STD_HEADERS})
    endif()
    vexholt_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/library)
    target_link_libraries(${target} INTERFACE ${A_DEPENDS} ${A_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXHOLT_AREAS ${target})
endfunction()

# A test program's own files (and the shared test helpers): optimised as
# VEXHOLT_TESTS_OPTIMIZE says, after the build type's flags (empty: the
# build type's), and without the fuzzer's coverage instrumentation, which
# only the code the fuzz targets run needs. The libraries under test keep
# the variant's level: a test file's code only drives them, and its compile
# time is most of a build's (in the sanitizer builds, where the
# instrumentation makes optimising costly, less than half without it).
set(VEXHOLT_TESTS_OPTIMIZE "" CACHE STRING "Optimisation flags of the test programs' own files (empty: the build type's)")
# Some programs keep the variant's level: the signal-processing and kernel
# tests, whose own files run the long reference loops the libraries are
# compared with, which unoptimised cost more run time (in every stage that
# runs them) than the compile saves.
set(VEXHOLT_TESTS_AT_VARIANT_LEVEL test_dsp test_dsp_simd test_dsp_simd_levels test_dsp_simd_level9)
function(vexholt_test_program target)
  set_target_properties(${target} PROPERTIES VEXHOLT_TEST_PROGRAM ON)
  if(VEXHOLT_TESTS_OPTIMIZE AND NOT target IN_LIST VEXHOLT_TESTS_AT_VARIANT_LEVEL)
    separate_arguments(flags UNIX_COMMAND "${VEXHOLT_TESTS_OPTIMIZE}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
endfunction()

# The race checker's build runs only the cross-thread tests of some programs
# (scripts/test.sh tsan picks them by filter): there those programs are made
# of these test files and their helpers (the files not named ...Test.cpp)
# alone, not of every test file, whose compile under the race checker is
# most of that build.
set(VEXHOLT_THREAD_CHECKED_TESTS
    ${PROJECT_SOURCE_DIR}/tests/dsp/eq/processing/KEqOwnerLockTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/hosts/aax/EntryThreadsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/tools/render/HostEntryThreadsTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/tools/render/ProductEditorTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/tools/render/RenderHostThreadsTest.cpp)
function(vexholt_thread_checked_sources list_var)
  if(NOT VEXHOLT_SANITIZE STREQUAL "thread")
    return()
  endif()
  set(kept)
  foreach(file IN LISTS ${list_var})
    if(NOT file MATCHES "Tests?\\.cpp$" OR file IN_LIST VEXHOLT_THREAD_CHECKED_TESTS)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()

# tests/<dir>/**/*.cpp (nested areas aside) become one GoogleTest program per area, run by CTest.
function(vexholt_area_tests dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  vexholt_target_name(lib "${dir}")
  string(REPLACE "/" "_" name "${dir}")
  vexholt_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${dir})
  if(dir STREQUAL "dsp" OR dir STREQUAL "hosts/aax")
    vexholt_thread_checked_sources(sources)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  # GoogleTest's headers dominate the compile time of small test files. The
  # test programs use the core tests' precompiled header: their flags agree,
  # and GCC and Clang both take a header built with fewer macros (the core
  # tests define none of their own, and no macro of another program is one
  # GoogleTest's headers read). Clang does insist on the same optimisation
  # level: the programs at the variant's level take the signal-processing
  # tests' header instead. Both givers are built by every build (the race
  # checker's too), and a program defined before its giver takes the header
  # once the giver exists (tests/CMakeLists.txt).
  set(giver test_core)
  if(test_${name} IN_LIST VEXHOLT_TESTS_AT_VARIANT_LEVEL)
    set(giver test_dsp)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT test_${name} STREQUAL giver)
    set_property(GLOBAL APPEND PROPERTY VEXHOLT_PCH_TAKERS "test_${name}:${giver}")
  else()
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> ${VEXHOLT_STD_HEADERS})
  endif()
  vexholt_unity_tests(test_${name})
  vexholt_test_program(test_${name})
  target_link_libraries(test_${name} PRIVATE ${lib} vexholt_test_support GTest::gtest_main Threads::Threads ${A_LIBS})
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VEXHOLT_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# A VST 2 plug-in library: the sources that define the product's
# CreateProductPlugin and expand VEXHOLT_VST2_EXPORTS, on the VST 2 adapter.
# The library shows the host only its entry points; its framework copy stays
# its own, so two such libraries in one host never share symbols.
function(vexholt_vst2_plugin target output_name)
  add_library(${target} MODULE ${ARGN})
  target_link_libraries(${target} PRIVATE vexholt_hosts_vst2)
  if(WIN32)
    # <name>.dll; its export table lists only the entries, everything it
    # needs is linked in.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/library/hosts/vst2/Vst2Exports.def)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name})
    return()
  endif()
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/library/hosts/vst2/Vst2Exports.map -Wl,-Bsymbolic)
  # Everything the library needs is inside it; a sanitizer build's runtime
  # comes from the loading program instead.
  if(VEXHOLT_SANITIZE STREQUAL "")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name})
endfunction()
