nh_bench(nh_bench_object_locate ${CMAKE_CURRENT_LIST_DIR}/object_locate_bench.cpp DEPS nh_objects)
