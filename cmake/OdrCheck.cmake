# The one-definition check (TLY_ODR_CHECK, `make odr`, the first step of
# `make sanitize`): two different types of one name in a program make the
# linker merge their inline code and template instances, and one of them
# then works on the other's layout. In its own tree (build-odr/), objects
# are compiled to link-time IR alone; the check (target `odr_check`, the
# only one to build there) merges the IR of the libraries together, then of
# each test program's own objects, which reports every type defined
# differently under one name (-Wodr) and fails. It needs the objects only:
# no program of the tree is linked.

function(tly_targets_below dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${subs})
    tly_targets_below(${s} more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

function(tly_odr_check)
  tly_targets_below(${PROJECT_SOURCE_DIR} all)
  set(libs)
  set(outputs)
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    get_target_property(srcs ${t} SOURCES)
    if(NOT srcs)
      continue()
    endif()
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND libs ${t})
    elseif(type STREQUAL "EXECUTABLE" AND t MATCHES "^test_")
      set(o ${CMAKE_BINARY_DIR}/odr/${t}.o)
      add_custom_command(OUTPUT ${o}
        COMMAND ${CMAKE_CXX_COMPILER} -flto -r -flinker-output=rel -Wodr -Werror=odr -o ${o} $<TARGET_OBJECTS:${t}>
        DEPENDS $<TARGET_OBJECTS:${t}> COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "One-definition check of ${t}")
      list(APPEND outputs ${o})
    endif()
  endforeach()
  set(objs)
  foreach(l ${libs})
    list(APPEND objs $<TARGET_OBJECTS:${l}>)
  endforeach()
  set(o ${CMAKE_BINARY_DIR}/odr/libraries.o)
  add_custom_command(OUTPUT ${o}
    COMMAND ${CMAKE_CXX_COMPILER} -flto -r -flinker-output=rel -Wodr -Werror=odr -o ${o} ${objs}
    DEPENDS ${objs} COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "One-definition check of the libraries")
  list(APPEND outputs ${o})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/odr)
  add_custom_target(odr_check DEPENDS ${outputs})
endfunction()
