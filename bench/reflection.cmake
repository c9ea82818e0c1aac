nh_bench(nh_bench_reflection ${CMAKE_CURRENT_LIST_DIR}/reflection_bench.cpp DEPS nh_engine)
