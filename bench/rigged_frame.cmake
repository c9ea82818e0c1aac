nh_bench(nh_bench_rigged_frame ${CMAKE_CURRENT_LIST_DIR}/rigged_frame_bench.cpp DEPS nh_models_rigged nh_test_rigged)
