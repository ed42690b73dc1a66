find_package(SQLite3 REQUIRED)
set(BENCH_DEPS vl_retrieval SQLite::SQLite3)
