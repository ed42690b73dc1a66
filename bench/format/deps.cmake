set(BENCH_DEPS vl_format)
