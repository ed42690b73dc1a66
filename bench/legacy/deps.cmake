set(BENCH_DEPS vl_legacydb)
