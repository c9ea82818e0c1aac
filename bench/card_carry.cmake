nh_bench(nh_bench_card_carry ${CMAKE_CURRENT_LIST_DIR}/card_carry_bench.cpp DEPS nh_cardgame)
