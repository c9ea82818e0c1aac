nh_bench(nh_bench_sprite_frames ${CMAKE_CURRENT_LIST_DIR}/sprite_frames_bench.cpp DEPS nh_components_core)
