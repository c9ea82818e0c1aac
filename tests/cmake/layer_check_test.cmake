# The layer check on a copy of a small fixture tree, with one planted include per case.
#   cmake -DCASE=<name> -DWORK=<scratch folder> -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/layer_check_cases.cmake)

set(found FALSE)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  if(name STREQUAL CASE)
    list(GET fields 1 planted_file)
    list(GET fields 2 planted_line)
    list(GET fields 3 expected)
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no case ${CASE}")
endif()

set(tree ${WORK}/${CASE})
file(REMOVE_RECURSE ${tree})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/layer_fixture/ DESTINATION ${tree})
if(planted_file)
  file(WRITE ${tree}/${planted_file} "${planted_line}\n#include \"base/base.h\"\n")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DNH_ROOT=${tree} -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_layers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(expected STREQUAL "")
  if(NOT result EQUAL 0 OR NOT text MATCHES "8 files include only their own layer")
    message(FATAL_ERROR "the clean tree failed the check (${result}):\n${text}")
  endif()
else()
  string(FIND "${text}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1 OR NOT text MATCHES "1 include\\(s\\) point up")
    message(FATAL_ERROR "the planted include was not reported as\n  ${expected}\n(${result}):\n${text}")
  endif()
endif()
