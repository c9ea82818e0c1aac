nh_bench(nh_bench_locus ${CMAKE_CURRENT_LIST_DIR}/locus_bench.cpp DEPS nh_components)
