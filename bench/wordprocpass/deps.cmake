# The pass in process on both hosts: the `.docx` backend and a headless Writer (when the
# office's SDK built the Writer host).
set(BENCH_DEPS vl_addin_document vl_wordproc)
include_directories(${CMAKE_SOURCE_DIR}/testing ${CMAKE_SOURCE_DIR}/addin/dataformats/tests)
if(TARGET vl_wordproc_writer)
    list(APPEND BENCH_DEPS vl_wordproc_writer)
    add_compile_definitions(VL_BENCH_WRITER)
endif()
# With the extension built: the pass inside the office, the extension installed into the
# run's own profile, against the automation tests' in-memory library program on a bus of the
# run's own.
if(TARGET penroost_oxt AND TARGET automation_test_server)
    list(APPEND BENCH_DEPS vl_addin_commands vl_addin_link vl_addin_writer_menu vl_com)
    set(BENCH_PROGRAMS penroost_oxt automation_test_server)
    include_directories(${CMAKE_SOURCE_DIR}/addin/writer/tests ${CMAKE_SOURCE_DIR}/app/automation)
    include_directories(SYSTEM ${CMAKE_BINARY_DIR}/platform/wordproc/writer/uno ${VL_UNO_INCLUDE}
                        ${CMAKE_SOURCE_DIR}/platform/wordproc/writer)
    add_compile_definitions(UNX GCC LINUX CPPU_ENV=gcc3 VL_BENCH_OFFICE
                            PENROOST_OXT="${CMAKE_BINARY_DIR}/addin/writer/penroost.oxt"
                            VL_AUTOMATION_SERVER="$<TARGET_FILE:automation_test_server>"
                            VL_BENCH_STYLES="${CMAKE_SOURCE_DIR}/content/Styles")
endif()
