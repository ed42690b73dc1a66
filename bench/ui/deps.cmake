set(BENCH_DEPS vl_refwindows)
