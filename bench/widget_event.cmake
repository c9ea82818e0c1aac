nh_bench(nh_bench_widget_event ${CMAKE_CURRENT_LIST_DIR}/widget_event_bench.cpp DEPS nh_objects)
