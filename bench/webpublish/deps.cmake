set(BENCH_DEPS vl_wpsettings vl_wpplugin)
