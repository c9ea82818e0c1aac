include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

# nh_library(NAME [DEPS lib...] [FOLDERS sub-folder...])
# Builds one static library from every .cpp/.c in the calling folder (and its detail/ folder), and
# in the given sub-folders of it (one library for a layer split into folders, like entry/).
# Every file in the tree is included by its path from the repository root. The folder must belong
# to a layer of NH_LAYERS, and every library of the project in DEPS to a layer below it.
function(nh_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  nh_layer_of("${folder}" "${NH_LAYERS}" layer)
  if(layer EQUAL -1)
    message(FATAL_ERROR "${folder}/ is in no layer: add it to NH_LAYERS in cmake/layers.cmake")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^nh_")
      continue()
    endif()
    set(dep_layer "")
    if(TARGET ${dep})
      get_target_property(dep_layer ${dep} NH_LAYER)
    endif()
    if(dep_layer STREQUAL "" OR dep_layer STREQUAL "dep_layer-NOTFOUND" OR NOT dep_layer LESS layer)
      list(GET NH_LAYERS ${layer} layer_name)
      message(FATAL_ERROR "${name} (layer ${layer_name}) links ${dep}, which is not in a layer below it "
                          "(cmake/layers.cmake): a library links only the layers below its own")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  foreach(sub IN LISTS ARG_FOLDERS)
    file(GLOB sub_sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
    list(APPEND sources ${sub_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES NH_LAYER ${layer})
endfunction()

# nh_test(NAME [DEPS lib...]): one test program from every *_test.cpp in the calling folder (with the
# main of tests/support/main, which resets the engine after each test),
# each case its own CTest test.
function(nh_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} nh_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# nh_program_in_library(NAME SOURCES src... [DEPS lib...] [WHOLE lib...]): a program whose code,
# with the host's, lies in the shared library lib<NAME>.so beside it; the executable NAME only calls
# the library's nhProgramMain(argc, argv), which the sources define in place of main. A native module
# is a shared library, mapped among the other shared libraries; an executable is mapped terabytes
# away from them, and an indirect call over such a distance is predicted worse by some processors
# (on AMD EPYC, a call into the host from the module took 1.6 times a call within the module, the
# same call into a shared library 1.0 times). The library exports nhProgramMain alone, so its calls
# and data stay bound within it. WHOLE libraries are linked in whole (code reached only by name).
function(nh_program_in_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;WHOLE" ${ARGN})
  add_library(${name}_code SHARED ${ARG_SOURCES})
  target_include_directories(${name}_code PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_code PRIVATE ${ARG_DEPS} ${ARG_WHOLE})
  foreach(lib IN LISTS ARG_WHOLE)
    target_link_options(${name}_code PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:${lib}> "LINKER:--no-whole-archive")
  endforeach()
  target_link_options(${name}_code PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/program_in_library.map")
  set_target_properties(${name}_code PROPERTIES OUTPUT_NAME ${name}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/program_in_library.map)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/cmake/program_in_library_main.c)
  target_link_libraries(${name} PRIVATE ${name}_code)
  # The library is found beside the executable, wherever the two are copied together; linked as C++,
  # so that a sanitizer build links the runtime's C++ part, which the library's checks call.
  set_target_properties(${name} PROPERTIES BUILD_RPATH_USE_ORIGIN ON INSTALL_RPATH "$ORIGIN" LINKER_LANGUAGE CXX)
endfunction()

# nh_bench(NAME SOURCE [DEPS lib...] [IN_LIBRARY]): one benchmark program (IN_LIBRARY: its code in a
# shared library, as nh_program_in_library makes it, for a benchmark of calls from a native module);
# in an unsanitized build it is also a CTest test (label "bench") that fails when a ratio it checks
# is exceeded.
function(nh_bench name source)
  cmake_parse_arguments(ARG "IN_LIBRARY" "" "DEPS" ${ARGN})
  if(ARG_IN_LIBRARY)
    nh_program_in_library(${name} SOURCES ${source} DEPS ${ARG_DEPS} nh_bench_support)
  else()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} nh_bench_support)
  endif()
  if(NH_BUILD_TESTS AND NOT NH_SANITIZE)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.05 --benchmark_repetitions=3)
    set_tests_properties(${name} PROPERTIES LABELS bench RUN_SERIAL TRUE TIMEOUT 300)
  endif()
endfunction()
