nh_bench(nh_bench_frame_cache ${CMAKE_CURRENT_LIST_DIR}/frame_cache_bench.cpp DEPS nh_host)
