nh_bench(nh_bench_raw_sprite ${CMAKE_CURRENT_LIST_DIR}/raw_sprite_bench.cpp DEPS nh_components)
