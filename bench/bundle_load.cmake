nh_bench(nh_bench_bundle_load ${CMAKE_CURRENT_LIST_DIR}/bundle_load_bench.cpp DEPS nh_engine)
