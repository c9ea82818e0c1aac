nh_bench(nh_bench_soft_mask ${CMAKE_CURRENT_LIST_DIR}/soft_mask_bench.cpp DEPS nh_components nh_test_allocations)
