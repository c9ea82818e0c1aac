nh_bench(nh_bench_focus_rail ${CMAKE_CURRENT_LIST_DIR}/focus_rail_bench.cpp DEPS nh_components nh_test_allocations)
