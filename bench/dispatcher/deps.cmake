set(BENCH_DEPS vl_pombix)
