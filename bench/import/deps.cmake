set(BENCH_DEPS vl_import vl_database)
# The bus import benchmark runs the real program and calls it as a client.
list(APPEND BENCH_DEPS vl_com)
add_compile_definitions(VL_VELLICOR_EXE="${VL_PROGRAM_DIR}/vellicor")
