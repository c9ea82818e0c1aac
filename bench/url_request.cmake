# A 64 MiB body from a loopback server through the URL requests, against libcurl alone.
if(TARGET nh_test_http)
  pkg_check_modules(HTTPLIB_BENCH REQUIRED IMPORTED_TARGET cpp-httplib)
  nh_bench(nh_bench_url_request ${CMAKE_CURRENT_LIST_DIR}/url_request_bench.cpp
           DEPS nh_services nh_launch nh_test_http nh_test_boundary PkgConfig::HTTPLIB_BENCH CURL::libcurl)
endif()
