nh_bench(nh_bench_engine_step ${CMAKE_CURRENT_LIST_DIR}/engine_step_bench.cpp DEPS nh_engine)
