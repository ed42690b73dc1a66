# The pass in process on both hosts: the `.docx` backend and a headless Writer (when the
# office's SDK built the Writer host).
set(BENCH_DEPS vl_addin_document vl_wordproc)
include_directories(${CMAKE_SOURCE_DIR}/testing ${CMAKE_SOURCE_DIR}/addin/dataformats/tests)
if(TARGET vl_wordproc_writer)
    list(APPEND BENCH_DEPS vl_wordproc_writer)
    add_compile_definitions(VL_BENCH_WRITER)
endif()
