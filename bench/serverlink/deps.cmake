set(BENCH_DEPS vl_addin_link vl_com)
# The link is measured against the real program (built beside the benchmarks).
add_compile_definitions(VL_VELLICOR_EXE="${VL_PROGRAM_DIR}/vellicor"
                        VL_BENCH_STYLES="${CMAKE_SOURCE_DIR}/content/Styles")
set(BENCH_PROGRAMS vellicor)
