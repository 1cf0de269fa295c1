# Helpers that keep the per-directory CMakeLists short: a layer is every .cpp
# under its folder (less the folders named in EXCLUDE), so adding a file needs
# no build edit.

set(TLY_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

function(tly_glob out dir)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# tly_layer(name [SHARED|STATIC] DIR dir DEPS ... EXCLUDE subdirs...)
function(tly_layer name)
  cmake_parse_arguments(A "STATIC" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  tly_glob(srcs ${A_DIR} EXCLUDE ${A_EXCLUDE})
  if(A_STATIC)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} SHARED ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_compile_options(${name} PRIVATE ${TLY_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# tly_test(name DIR dir DEPS ...): one GoogleTest program per test folder.
function(tly_test name)
  cmake_parse_arguments(A "SERVER" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  tly_glob(srcs ${A_DIR} EXCLUDE ${A_EXCLUDE})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${TLY_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TLY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            TLY_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # SERVER: the tests also run on a company on the private database server
  # that the test run starts (tests/CMakeLists.txt).
  set(needs "")
  if(A_SERVER)
    set(needs FIXTURES_REQUIRED tly_pgserver)
    target_compile_definitions(${name} PRIVATE TLY_PG_STATE="${CMAKE_BINARY_DIR}/pgtest")
  endif()
  # TLY_TEST_LABELS: `ctest -L test_db` runs one program's tests.
  if(TLY_TEST_LABELS)
    list(APPEND needs LABELS ${name})
  endif()
  # (ENVIRONMENT last: its list is split into the following arguments)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ${needs} ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/screen-1600x1000.json;TLY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tly_bench(name SOURCES ... DEPS ...)
function(tly_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TLY_BENCHES ${name})
endfunction()
