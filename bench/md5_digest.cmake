nh_bench(nh_bench_md5_digest ${CMAKE_CURRENT_LIST_DIR}/md5_digest_bench.cpp DEPS nh_host OpenSSL::Crypto)
