nh_bench(nh_bench_stroke_effect ${CMAKE_CURRENT_LIST_DIR}/stroke_effect_bench.cpp DEPS nh_components_core)
