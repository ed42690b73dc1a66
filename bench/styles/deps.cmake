set(BENCH_DEPS vl_styles)
