# Helpers shared by every subsystem folder.
#
# vl_library(<target> [SHARED] [DEPS libs...] [SOURCE_DIRS dirs...] [INCLUDE_ROOT dir])
#   A static library (SHARED: a shared one, for a layer of which a process must hold
#   one instance) from every .cpp directly in the calling folder (and in the
#   SOURCE_DIRS below it); those folders are the public include roots (headers are
#   included by file name), unless INCLUDE_ROOT names one root above them, from which
#   includes name their folder ("database/native/TZorlDataBase.h").
# vl_tests(<label> DEPS libs... [SOURCES extra...])
#   One test program from tests/*.cpp of the calling folder, registered with ctest
#   under <label> so that `ctest -L <label>` runs one subsystem. Headers shared by all
#   test programs live in testing/.
# vl_discover_tests(<target> gtest_discover_tests arguments...)
#   Registers a Google Test program's tests with ctest, each run with folders of its own
#   (testing/VlTestIsolation.cpp): every test program is registered through it.
# vl_qt_tests(<target> LABEL <label> SOURCES files... DEPS libs... [PLAIN_NAMES])
#   A Google Test program run on the Qt backend (platform/ui/qt/tests/qt_test_main.cpp
#   starts the application on Qt's offscreen platform), linked with vl_ui_qt and given
#   VL_TESTDATA and VL_BINARY_DIR; its tests are registered under <label> with the name
#   prefix "qt." (none with PLAIN_NAMES).
# vl_fuzz_target(<target> SOURCES files... [DEPS libs...])
#   A libFuzzer target (clang only; nothing with another compiler). Every target is listed
#   in fuzz-targets.txt of the build folder and built by the target `fuzz_targets`, so that
#   the short fuzz pass (app/database/native/fuzz/smoke.sh) runs each of them.
# VL_NO_UNDEFINED
#   The link option that makes a shared library name every symbol it needs; empty in a clang
#   sanitizer build, whose runtime is linked into the executable only.

function(vl_library target)
    cmake_parse_arguments(A "SHARED" "INCLUDE_ROOT" "DEPS;PRIVATE_DEPS;SOURCE_DIRS" ${ARGN})
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(d IN LISTS A_SOURCE_DIRS)
        list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endforeach()
    set(srcs)
    foreach(d IN LISTS dirs)
        file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
        list(APPEND srcs ${s})
    endforeach()
    if(A_SHARED)
        add_library(${target} SHARED ${srcs})
    else()
        add_library(${target} STATIC ${srcs})
    endif()
    if(A_INCLUDE_ROOT)
        target_include_directories(${target} PUBLIC ${A_INCLUDE_ROOT})
    else()
        target_include_directories(${target} PUBLIC ${dirs})
    endif()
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
    vl_discover_tests(${exe} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()

# The tests of `label` run built programs, given as NAME=target: each program is built
# before the tests, which find its path in the definition NAME. Nothing without the tests.
function(vl_tests_run_programs label)
    set(exe ${label}_tests)
    if(NOT TARGET ${exe})
        return()
    endif()
    foreach(pair IN LISTS ARGN)
        string(REPLACE "=" ";" parts ${pair})
        list(GET parts 0 name)
        list(GET parts 1 program)
        add_dependencies(${exe} ${program})
        target_compile_definitions(${exe} PRIVATE ${name}="$<TARGET_FILE:${program}>")
    endforeach()
endfunction()

set(VL_TEST_ISOLATION ${CMAKE_CURRENT_LIST_DIR}/../testing/VlTestIsolation.cpp)
function(vl_discover_tests exe)
    target_sources(${exe} PRIVATE ${VL_TEST_ISOLATION})
    gtest_discover_tests(${exe} ${ARGN})
endfunction()

function(vl_qt_tests exe)
    cmake_parse_arguments(A "PLAIN_NAMES" "LABEL" "DEPS;SOURCES" ${ARGN})
    add_executable(${exe} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/platform/ui/qt/tests/qt_test_main.cpp)
    target_link_libraries(${exe} PRIVATE ${A_DEPS} vl_ui_qt GTest::gtest GTest::gmock Threads::Threads)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
    target_compile_definitions(${exe} PRIVATE VL_TESTDATA="${CMAKE_SOURCE_DIR}/testdata"
                                              VL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(prefix TEST_PREFIX "qt.")
    if(A_PLAIN_NAMES)
        set(prefix)
    endif()
    vl_discover_tests(${exe} ${prefix} PROPERTIES LABELS ${A_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# SEEDS names a folder of committed inputs the fuzz pass starts from.
function(vl_fuzz_target target)
    cmake_parse_arguments(A "" "SEEDS" "SOURCES;DEPS" ${ARGN})
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    add_executable(${target} ${A_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE ${A_DEPS})
    set_property(GLOBAL APPEND PROPERTY VL_FUZZ_TARGETS ${target})
    set_property(GLOBAL PROPERTY VL_FUZZ_SEEDS_${target} "${A_SEEDS}")
endfunction()

# After every folder is added: the aggregate target and the list the fuzz pass reads.
function(vl_fuzz_targets_finish)
    get_property(targets GLOBAL PROPERTY VL_FUZZ_TARGETS)
    if(NOT targets)
        return()
    endif()
    add_custom_target(fuzz_targets DEPENDS ${targets})
    set(lines)
    foreach(t IN LISTS targets)
        get_property(seeds GLOBAL PROPERTY VL_FUZZ_SEEDS_${t})
        string(APPEND lines "${t} $<TARGET_FILE:${t}> ${seeds}\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()
