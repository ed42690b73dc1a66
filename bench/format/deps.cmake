find_package(SQLite3 REQUIRED)
set(BENCH_DEPS vl_format vl_formatengine vl_database SQLite::SQLite3)
set(BENCH_PROGRAMS vl-format)
