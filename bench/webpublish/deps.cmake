find_package(CURL REQUIRED)
set(BENCH_DEPS vl_wpsettings vl_wpplugin vl_wpendpoint CURL::libcurl)
# The service's round trips through Apache: the CGI program, the stand-in request object
# and the CGI that answers at once, with the endpoint tests' world of real parts.
set(BENCH_PROGRAMS vlwpservice vlwp_stub_host vlwp_echo_cgi)
cmake_language(DEFER CALL target_include_directories bench_webpublish PRIVATE ${CMAKE_SOURCE_DIR}/testing
               ${CMAKE_SOURCE_DIR}/webpublish/endpoint/tests)
cmake_language(DEFER CALL target_compile_definitions bench_webpublish PRIVATE
               VLWP_SERVICE="$<TARGET_FILE:vlwpservice>" VLWP_STUB_HOST="$<TARGET_FILE:vlwp_stub_host>"
               VLWP_ECHO_CGI="$<TARGET_FILE:vlwp_echo_cgi>")
