find_package(SQLite3 REQUIRED)
set(BENCH_DEPS vl_database SQLite::SQLite3)
set(BENCH_PROGRAMS vl-search)
