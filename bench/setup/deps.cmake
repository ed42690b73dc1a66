find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_MINIZIP REQUIRED IMPORTED_TARGET minizip)
set(BENCH_DEPS vl_setup PkgConfig::VL_MINIZIP)
