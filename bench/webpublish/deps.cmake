find_package(CURL REQUIRED)
set(BENCH_DEPS vl_wpsettings vl_wpplugin vl_wpendpoint vl_com CURL::libcurl systemd)
# The service's round trips through Apache: the CGI program, the stand-in request object
# and the CGI that answers at once, with the endpoint tests' world of real parts; and the
# plug-in in its own host for the calls of its request object.
set(BENCH_PROGRAMS vlwpservice vlwp_stub_host vlwp_echo_cgi brisklet brisklet_test_host)
cmake_language(DEFER CALL target_include_directories bench_webpublish PRIVATE ${CMAKE_SOURCE_DIR}/testing
               ${CMAKE_SOURCE_DIR}/webpublish/endpoint/tests)
cmake_language(DEFER CALL target_compile_definitions bench_webpublish PRIVATE
               VLWP_SERVICE="$<TARGET_FILE:vlwpservice>" VLWP_STUB_HOST="$<TARGET_FILE:vlwp_stub_host>"
               VLWP_ECHO_CGI="$<TARGET_FILE:vlwp_echo_cgi>" BRISKLET_MODULE="$<TARGET_FILE:brisklet>"
               BRISKLET_HOST="$<TARGET_FILE:brisklet_test_host>")
