nh_bench(nh_bench_widget_modify ${CMAKE_CURRENT_LIST_DIR}/widget_modify_bench.cpp DEPS nh_entry nh_test_allocations)
