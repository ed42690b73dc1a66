find_package(CURL REQUIRED)
set(BENCH_DEPS vl_addin_web_soap CURL::libcurl)
# The mock service behind Apache with mod_ssl, as the web client's tests run it.
set(BENCH_PROGRAMS websoap_mock)
cmake_language(DEFER CALL target_include_directories bench_webclient PRIVATE
               ${CMAKE_SOURCE_DIR}/addin/webclient/soap/mock ${CMAKE_SOURCE_DIR}/testing)
cmake_language(DEFER CALL target_compile_definitions bench_webclient PRIVATE
               WEBSOAP_MOCK="$<TARGET_FILE:websoap_mock>" VL_TESTDATA="${CMAKE_SOURCE_DIR}/testdata")
