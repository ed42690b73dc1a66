set(BENCH_DEPS vl_wordproc)
