nh_bench(nh_bench_camera_capture ${CMAKE_CURRENT_LIST_DIR}/camera_capture_bench.cpp DEPS nh_entry PNG::PNG JPEG::JPEG)
