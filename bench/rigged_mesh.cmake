nh_bench(nh_bench_rigged_mesh ${CMAKE_CURRENT_LIST_DIR}/rigged_mesh_bench.cpp DEPS nh_models_rigged nh_test_rigged)
