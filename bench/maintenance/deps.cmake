set(BENCH_DEPS vl_maintenance sqlite3)
