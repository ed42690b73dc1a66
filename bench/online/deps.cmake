set(BENCH_DEPS vl_online vl_z3950 vl_dbtestsupport)
# The web session's benchmark uses the tests' local web server and E-utilities scripts.
cmake_language(DEFER CALL target_sources bench_online PRIVATE ${CMAKE_SOURCE_DIR}/search/web/tests/WebTestSupport.cpp)
cmake_language(DEFER CALL target_include_directories bench_online PRIVATE ${CMAKE_SOURCE_DIR}/testing
               ${CMAKE_SOURCE_DIR}/search/web/tests ${CMAKE_SOURCE_DIR}/app/online/tests)
