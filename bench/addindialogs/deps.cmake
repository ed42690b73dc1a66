set(BENCH_DEPS vl_addin_dialogs)
