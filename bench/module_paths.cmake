# The module's side of the by-handle and creation paths: a C module (bench/module) loaded by the
# host's loader, calling the registered entry points through their C types. Uses the probe family
# of the test helpers.
if(TARGET nh_test_boundary)
  add_library(nh_bench_module SHARED ${CMAKE_CURRENT_LIST_DIR}/module/bench_module.c)
  target_include_directories(nh_bench_module PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(nh_bench_module PROPERTIES
    OUTPUT_NAME benchmodule
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/module
    C_VISIBILITY_PRESET hidden)
  # The host's code in a shared library, as in the runner, so that the module calls it from as near.
  nh_bench(nh_bench_module_paths ${CMAKE_CURRENT_LIST_DIR}/module_paths_bench.cpp DEPS nh_entry nh_test_boundary
           IN_LIBRARY)
  target_compile_definitions(nh_bench_module_paths_code PRIVATE NH_BENCH_MODULE="$<TARGET_FILE:nh_bench_module>")
  add_dependencies(nh_bench_module_paths nh_bench_module)
endif()
