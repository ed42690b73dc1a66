find_package(ZLIB REQUIRED)
set(BENCH_DEPS vl_foundation ZLIB::ZLIB)
