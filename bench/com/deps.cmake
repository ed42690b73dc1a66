set(BENCH_DEPS vl_com vl_automation_testsupport)
# The add-in server benchmark formats with the shipped styles.
add_compile_definitions(VL_BENCH_STYLES="${CMAKE_SOURCE_DIR}/content/Styles")
