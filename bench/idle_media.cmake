nh_bench(nh_bench_idle_media ${CMAKE_CURRENT_LIST_DIR}/idle_media_bench.cpp DEPS nh_engine)
