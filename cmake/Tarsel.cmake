# Shared build rules: one static library per folder, one test program per tests/*_test.cpp.

configure_file(${CMAKE_SOURCE_DIR}/cmake/TarselVersion.h.in ${CMAKE_BINARY_DIR}/generated/TarselVersion.h @ONLY)

function(tarsel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# tarsel_library(<name> [DEPS libs...] [SOURCES extra...])
# Takes every .cpp/.h directly in the current folder.
function(tarsel_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  tarsel_warnings(${name})
endfunction()

# tarsel_tests(<prefix> LIBS libs...)
# Every tests/*_test.cpp becomes its own GoogleTest program; tests/support/*.cpp is shared by them.
function(tarsel_tests prefix)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB _support CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
  foreach(t ${_tests})
    get_filename_component(n ${t} NAME_WE)
    set(exe ${prefix}_${n})
    add_executable(${exe} ${t} ${_support})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
    target_link_libraries(${exe} PRIVATE ${A_LIBS} tarsel_testmain GTest::gtest GTest::gmock)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    tarsel_warnings(${exe})
    tarsel_discover_tests(${exe} PREFIX "${prefix}."
      ENVIRONMENT QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# tarsel_discover_tests(<exe> PREFIX <prefix> [FILTER <gtest filter>]
#                       [ENVIRONMENT VAR=value...] [PROPERTIES name value...])
# Registers each GoogleTest case of <exe> with ctest, discovered before the run, and
# gives every case the environment and the properties. gtest_discover_tests flattens
# its PROPERTIES into one list, so an ENVIRONMENT of two variables there comes out as
# pairs that no longer match and ctest drops them and the properties after them; the
# properties are set here instead, by a ctest script that runs after the discovery, on
# the list of the cases found.
function(tarsel_discover_tests exe)
  cmake_parse_arguments(A "" "PREFIX;FILTER" "ENVIRONMENT;PROPERTIES" ${ARGN})
  string(MAKE_C_IDENTIFIER "tarsel_${A_PREFIX}${exe}" list)
  set(filter)
  if(A_FILTER)
    set(filter TEST_FILTER "${A_FILTER}")
  endif()
  gtest_discover_tests(${exe}
    TEST_PREFIX "${A_PREFIX}"
    ${filter}
    TEST_LIST ${list}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  set(props "")
  if(A_ENVIRONMENT)
    string(APPEND props " ENVIRONMENT [==[${A_ENVIRONMENT}]==]")
  endif()
  foreach(p ${A_PROPERTIES})
    string(APPEND props " [==[${p}]==]")
  endforeach()
  if(props STREQUAL "")
    return()
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list}_properties.cmake")
  file(WRITE "${script}"
    "if(${list})\n"
    "  set_tests_properties(\${${list}} PROPERTIES${props})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
