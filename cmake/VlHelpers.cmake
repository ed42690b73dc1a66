# Helpers shared by every subsystem folder.
#
# vl_library(<target> [DEPS libs...])
#   A static library from every .cpp directly in the calling folder; the folder
#   itself is the public include root (headers are included by file name).
# vl_tests(<label> DEPS libs... [SOURCES extra...])
#   One test program from tests/*.cpp of the calling folder, registered with ctest
#   under <label> so that `ctest -L <label>` runs one subsystem. Headers shared by all
#   test programs live in testing/.

function(vl_library target)
    cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

function(vl_tests label)
    cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT srcs AND NOT A_SOURCES)
        return()
    endif()
    set(exe ${label}_tests)
    add_executable(${exe} ${srcs} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
    target_compile_definitions(${exe} PRIVATE VL_TESTDATA="${CMAKE_SOURCE_DIR}/testdata"
                                              VL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Tests read machine-wide settings from the build tree, never from /etc.
    gtest_discover_tests(${exe} PROPERTIES LABELS ${label}
        ENVIRONMENT "VELLICOR_MACHINE_CONFIG_DIR=${CMAKE_BINARY_DIR}/testing/machine" DISCOVERY_TIMEOUT 60)
endfunction()
