set(BENCH_DEPS vl_addin_commands vl_addin_host vl_addin_formats vl_addin_document vl_addin_link vl_com vl_wordproc)
# The formatting case runs penroost-run against the real program, and pandoc beside it.
add_compile_definitions(VL_VELLICOR_EXE="${VL_PROGRAM_DIR}/vellicor" PENROOST_RUN_EXE="$<TARGET_FILE:penroost-run>"
                        VL_CITED_DOCX="${CMAKE_SOURCE_DIR}/addin/run/tests/cited_docx.py")
set(BENCH_PROGRAMS vellicor penroost-run)
# The Writer case starts LibreOffice headless with the tests' helper.
include_directories(${CMAKE_SOURCE_DIR}/testing)
