find_package(SQLite3 REQUIRED)
set(BENCH_DEPS vl_database vl_maintenance vl_import vl_retrieval SQLite::SQLite3)
set(BENCH_PROGRAMS vellicor vl-search)
add_compile_definitions(VL_SCALE_FILTERS="${CMAKE_SOURCE_DIR}/content/Import")
