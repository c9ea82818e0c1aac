nh_bench(nh_bench_transform_seeker ${CMAKE_CURRENT_LIST_DIR}/transform_seeker_bench.cpp DEPS nh_components)
