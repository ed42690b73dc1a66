set(BENCH_DEPS vl_online vl_z3950 vl_dbtestsupport)
