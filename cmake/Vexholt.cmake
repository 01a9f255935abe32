# One static library per area of library/. An area's CMakeLists.txt is just
#   vexholt_area(<dir> DEPENDS <targets...> [LIBS <system libs...>])
# Sources are every .cpp inside the folder and its sub-folders, except those of
# a nested area (a sub-folder with its own CMakeLists.txt, such as dsp/simd),
# so adding a file needs no build edit. The target is vexholt_<dir with / replaced by _>.
set_property(GLOBAL PROPERTY VEXHOLT_AREAS "")

function(vexholt_target_name out dir)
  string(REPLACE "/" "_" name "${dir}")
  set(${out} "vexholt_${name}" PARENT_SCOPE)
endfunction()

# The .cpp files under root, leaving out nested areas: the sub-folders of
# area dir that are areas of their own.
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
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vexholt_area dir)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS" ${ARGN})
  vexholt_target_name(target "${dir}")
  vexholt_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/library)
    target_link_libraries(${target} PUBLIC ${A_DEPENDS} ${A_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/library)
    target_link_libraries(${target} INTERFACE ${A_DEPENDS} ${A_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXHOLT_AREAS ${target})
endfunction()

# tests/<dir>/**/*.cpp (nested areas aside) become one GoogleTest program per area, run by CTest.
function(vexholt_area_tests dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  vexholt_target_name(lib "${dir}")
  string(REPLACE "/" "_" name "${dir}")
  vexholt_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${dir})
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  # GoogleTest's headers dominate the compile time of small test files.
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h>)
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
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/library/hosts/vst2/Vst2Exports.map -Wl,-Bsymbolic)
  # Everything the library needs is inside it; a sanitizer build's runtime
  # comes from the loading program instead.
  if(VEXHOLT_SANITIZE STREQUAL "")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name})
endfunction()
