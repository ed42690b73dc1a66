set(BENCH_DEPS vl_com vl_automation_testsupport)
# The add-in server benchmark formats with the shipped styles.
add_compile_definitions(VL_BENCH_STYLES="${CMAKE_SOURCE_DIR}/content/Styles")
# The program-cost benchmark calls the real program (built beside the benchmarks).
add_compile_definitions(VL_VELLICOR_EXE="${VL_PROGRAM_DIR}/vellicor")
list(APPEND BENCH_DEPS systemd)
