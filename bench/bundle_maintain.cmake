nh_bench(nh_bench_bundle_maintain ${CMAKE_CURRENT_LIST_DIR}/bundle_maintain_bench.cpp DEPS nh_assets)
