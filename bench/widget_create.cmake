nh_bench(nh_bench_widget_create ${CMAKE_CURRENT_LIST_DIR}/widget_create_bench.cpp DEPS nh_entry)
