set(BENCH_DEPS vl_querydef)
