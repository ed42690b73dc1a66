set(BENCH_DEPS vl_database vl_dbtestsupport)
