nh_bench(nh_bench_card_grid ${CMAKE_CURRENT_LIST_DIR}/card_grid_bench.cpp DEPS nh_cardgame)
