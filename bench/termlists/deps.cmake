set(BENCH_DEPS vl_termlists vl_dbnative)
