# Uses the fake native module and the probe family of the test helpers.
if(TARGET nh_test_boundary)
  nh_bench(nh_bench_entry_point ${CMAKE_CURRENT_LIST_DIR}/entry_point_bench.cpp DEPS nh_host nh_test_boundary)
endif()
