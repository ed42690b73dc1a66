set(BENCH_DEPS vl_refeditor)
