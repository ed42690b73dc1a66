set(BENCH_DEPS vl_foreign)
