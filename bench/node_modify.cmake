# Uses the fake native module of the test helpers.
if(TARGET nh_test_boundary)
  nh_bench(nh_bench_node_modify ${CMAKE_CURRENT_LIST_DIR}/node_modify_bench.cpp DEPS nh_entry nh_test_boundary)
endif()
