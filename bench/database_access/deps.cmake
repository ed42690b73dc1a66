set(BENCH_DEPS vl_database)
