set(BENCH_DEPS vl_addin_commands vl_addin_host vl_addin_formats vl_addin_document vl_addin_link vl_com vl_wordproc)
# The formatting case runs penroost-run against the real program, and pandoc beside it.
add_compile_definitions(VL_VELLICOR_EXE="${VL_PROGRAM_DIR}/vellicor" PENROOST_RUN_EXE="$<TARGET_FILE:penroost-run>"
                        VL_CITED_DOCX="${CMAKE_SOURCE_DIR}/addin/run/tests/cited_docx.py")
set(BENCH_PROGRAMS vellicor penroost-run)
# The Writer case starts LibreOffice headless with the tests' helper.
include_directories(${CMAKE_SOURCE_DIR}/testing)
# With the office's SDK: the cases inside the office install the extension and send its
# command through Writer's dispatcher.
if(TARGET penroost_oxt)
    list(APPEND BENCH_DEPS vl_wordproc_writer vl_addin_prefs)
    list(APPEND BENCH_PROGRAMS penroost_oxt)
    include_directories(SYSTEM ${CMAKE_BINARY_DIR}/platform/wordproc/writer/uno ${VL_UNO_INCLUDE}
                        ${CMAKE_SOURCE_DIR}/platform/wordproc/writer)
    add_compile_definitions(UNX GCC LINUX CPPU_ENV=gcc3 VL_BENCH_OFFICE PENROOST_OXT="${CMAKE_BINARY_DIR}/addin/writer/penroost.oxt")
endif()
