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

# tly_layer(name [QT] [STATIC] DIR dir DEPS ... PRIVATE_DEPS ... EXCLUDE subdirs...)
# A layer compiles into `<name>_obj`; its objects go into one shared library,
# libtly_platform.so (libtly_platform_qt.so for the QT layers), so that a
# program loads one library of the platform, not ten, and its symbols resolve
# once. `<name>` stays the name to link: it brings the shared library with
# the layer's includes and public dependencies. Sources and private settings
# of a layer go to `<name>_obj`.
function(tly_layer name)
  cmake_parse_arguments(A "STATIC;QT" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  tly_glob(srcs ${A_DIR} EXCLUDE ${A_EXCLUDE})
  if(A_STATIC)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
    target_compile_options(${name} PRIVATE ${TLY_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    return()
  endif()
  # The objects see the other layers' objects' usage requirements (never the
  # shared library they go into).
  set(obj_deps)
  foreach(d ${A_DEPS})
    if(d MATCHES "^tly_")
      list(APPEND obj_deps ${d}_obj)
    else()
      list(APPEND obj_deps ${d})
    endif()
  endforeach()
  add_library(${name}_obj OBJECT ${srcs})
  target_include_directories(${name}_obj PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_compile_options(${name}_obj PRIVATE ${TLY_WARNINGS})
  target_link_libraries(${name}_obj PUBLIC ${obj_deps} PRIVATE ${A_PRIVATE_DEPS})
  set(group tly_platform)
  if(A_QT)
    set(group tly_platform_qt)
  endif()
  set_property(GLOBAL APPEND PROPERTY TLY_LAYERS_${group} ${name}_obj)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} INTERFACE ${group} ${A_DEPS})
endfunction()

# Project shared libraries bind calls to their own functions at link time
# (no symbol lookup by the loader at start for those), and link with lld
# where it is installed (the top CMakeLists.txt).
set(TLY_SHARED_LINK_OPTIONS -Wl,-Bsymbolic-functions -Wl,-O1)

# tly_platform_library(name): the shared library of the layers recorded for
# it by tly_layer; made once every layer is declared.
function(tly_platform_library name)
  get_property(objs GLOBAL PROPERTY TLY_LAYERS_${name})
  if(NOT objs)
    return()
  endif()
  add_library(${name} SHARED)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(${name} PRIVATE ${objs} ${ARGN})
  target_link_options(${name} PRIVATE ${TLY_SHARED_LINK_OPTIONS})
endfunction()

# The compiler settings every test program shares.
function(tly_test_flags name)
  target_compile_options(${name} PRIVATE ${TLY_WARNINGS})
  target_compile_definitions(${name} PRIVATE TLY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            TLY_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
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
  tly_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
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
