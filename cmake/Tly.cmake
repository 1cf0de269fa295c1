# Helpers that keep the per-directory CMakeLists short: a layer is every .cpp
# under its folder (less the folders named in EXCLUDE), so adding a file needs
# no build edit.

set(TLY_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Unity builds: the sources of one folder compile together, TLY_UNITY_BATCH
# files to a translation unit, so that the standard headers, the table
# declarations and the test framework are parsed once a batch instead of
# once a file. A file that cannot share a unit with its neighbours (a helper
# of its own named like a neighbour's) is listed in cmake/UnityAlone.cmake
# and compiles alone. -DTLY_UNITY=OFF compiles every file alone.
option(TLY_UNITY "Compile each folder's sources in batches" ON)
set(TLY_UNITY_BATCH 8 CACHE STRING "Sources of one folder in one unity translation unit")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

# tly_unity(target): batches the target's sources folder by folder (sources
# of the source tree only: generated ones compile alone).
function(tly_unity target)
  if(NOT TLY_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$" OR NOT src MATCHES "^${PROJECT_SOURCE_DIR}/")
      continue()
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${src})
    get_filename_component(dir ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED n_${key})
      set(n_${key} 0)
    endif()
    math(EXPR batch "${n_${key}} / ${TLY_UNITY_BATCH}")
    # (a file compiled alone keeps its place: its neighbours' batches stay)
    math(EXPR n_${key} "${n_${key}} + 1")
    if(NOT path IN_LIST TLY_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${key}_${batch})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # gcc takes a file included into a batch for a header, and so a class of
  # that file with a member or base from its own anonymous namespace (a test
  # of a fixture kept there, say) for one that other files could see.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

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
    tly_unity(${name})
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
  tly_unity(${name}_obj)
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

# tly_plugin(name DIR dir DEPS ...): a shared library of the project that is
# opened when first needed (rt/OnDemandLibrary.h), not linked by the
# programs, so that they start without it and the libraries it brings in.
# The programs made after it (tly_with_plugins) are built with it.
function(tly_plugin name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  tly_glob(srcs ${A_DIR})
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
  target_compile_options(${name} PRIVATE ${TLY_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE ${TLY_SHARED_LINK_OPTIONS})
  set_property(GLOBAL APPEND PROPERTY TLY_PLUGINS ${name})
endfunction()

# The program `name` is built with every plugin declared so far.
function(tly_with_plugins name)
  get_property(plugins GLOBAL PROPERTY TLY_PLUGINS)
  if(plugins)
    add_dependencies(${name} ${plugins})
  endif()
endfunction()

# The compiler settings every test program shares. In the optimised builds a
# test program's own code compiles at -O1: the code under test is the
# libraries' (their own flags), and -O2's inlining of the assertion macros
# made more than a third of a test batch's compile time for nothing the
# tests check. The warnings stay the same.
function(tly_test_flags name)
  target_compile_options(${name} PRIVATE ${TLY_WARNINGS} $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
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
  tly_unity(${name})
  tly_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  tly_with_plugins(${name})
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
  tly_with_plugins(${name})
  set_property(GLOBAL APPEND PROPERTY TLY_BENCHES ${name})
endfunction()
