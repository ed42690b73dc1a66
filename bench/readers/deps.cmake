set(BENCH_DEPS vl_z3950 vl_maintenance vl_styles)
