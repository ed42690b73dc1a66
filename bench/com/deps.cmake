set(BENCH_DEPS vl_com)
