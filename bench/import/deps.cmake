set(BENCH_DEPS vl_import vl_database)
