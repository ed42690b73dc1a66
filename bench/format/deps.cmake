set(BENCH_DEPS vl_format vl_formatengine)
