set(BENCH_DEPS vl_wpsettings)
