nh_bench(nh_bench_value_sync ${CMAKE_CURRENT_LIST_DIR}/value_sync_bench.cpp DEPS nh_entry)
