# Checks that every source file of a layer includes only its own layer and the layers below it.
#   cmake -DNH_ROOT=<tree> [-DNH_LAYERS_FILE=<file>] -P cmake/check_layers.cmake
# Reads the `#include "folder/..."` lines of every C and C++ file under the layer folders of
# NH_LAYERS (from NH_LAYERS_FILE, by default <tree>/cmake/layers.cmake). An include of a higher
# layer, or of a folder of the tree that is in no layer (tests/, runner/, ...), fails the check,
# which lists every such line. Folders in no layer are not checked: tests, benchmarks, tools and
# the demo may include any layer. Includes of headers outside the tree are not looked at.
cmake_minimum_required(VERSION 3.25)

if(NOT NH_ROOT)
  message(FATAL_ERROR "check_layers: set NH_ROOT to the root of the tree")
endif()
if(NOT NH_LAYERS_FILE)
  set(NH_LAYERS_FILE ${NH_ROOT}/cmake/layers.cmake)
endif()
include(${NH_LAYERS_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

set(files)
foreach(layer IN LISTS NH_LAYERS)
  file(GLOB_RECURSE found RELATIVE ${NH_ROOT}
    ${NH_ROOT}/${layer}/*.h ${NH_ROOT}/${layer}/*.hpp ${NH_ROOT}/${layer}/*.c
    ${NH_ROOT}/${layer}/*.cc ${NH_ROOT}/${layer}/*.cpp ${NH_ROOT}/${layer}/*.inc)
  list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

set(violations)
foreach(source IN LISTS files)
  nh_layer_of("${source}" "${NH_LAYERS}" own)
  list(GET NH_LAYERS ${own} own_name)
  file(STRINGS ${NH_ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  if(NOT lines)
    continue()
  endif()
  # Line numbers: the include lines are found again in the whole file.
  file(STRINGS ${NH_ROOT}/${source} all_lines)
  set(number 0)
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    nh_layer_of("${included}" "${NH_LAYERS}" target)
    if(target EQUAL -1)
      string(REGEX REPLACE "/.*" "" top "${included}")
      if(NOT included MATCHES "/" OR NOT IS_DIRECTORY ${NH_ROOT}/${top})
        continue() # not a folder of the tree
      endif()
      list(APPEND violations "${source}:${number}: includes \"${included}\", which is in no layer (layer of the file: ${own_name})")
    elseif(target GREATER own)
      list(GET NH_LAYERS ${target} target_name)
      list(APPEND violations "${source}:${number}: includes \"${included}\" of layer ${target_name}, above the file's layer ${own_name}")
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(violations)
  foreach(violation IN LISTS violations)
    message(NOTICE "${violation}")
  endforeach()
  list(LENGTH violations count)
  message(NOTICE "A lower layer reaches a higher one through an interface or a registration that the "
                 "higher layer makes at start-up (layers: ${NH_LAYERS_FILE}).")
  message(FATAL_ERROR "${count} include(s) point up the layers")
endif()
message(STATUS "${checked} files include only their own layer and those below it")
