#!/usr/bin/env bash
# A short fuzz run of the native database's open path with clang and libFuzzer: the seeds are
# made by the ordinary build (damaged copies of a database the engine writes), the target is
# built in a clang build folder of its own with every library it calls instrumented, then it
# runs for the seconds given (30 by default). A crash stops with the input kept in the fuzz
# build folder.
#   app/database/native/fuzz/smoke.sh [seconds]
# VL_BUILD_DIR names the ordinary build (build), VL_FUZZ_BUILD_DIR the clang one (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/../../../.."
seconds=${1:-30}
build=${VL_BUILD_DIR:-build}
fuzzbuild=${VL_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzzbuild" -G Ninja -DVL_FUZZ=ON -DVL_BENCH=OFF >/dev/null
cmake --build "$fuzzbuild" -j8 --target fuzz_database_Open
cmake --build "$build" -j8 --target fuzz_database_replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/database/native/fuzz_database_replay" --make-seeds "$work/seeds"
mkdir "$work/corpus"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$fuzzbuild/app/database/native/fuzz_database_Open" -max_total_time="$seconds" -max_len=262144 \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$fuzzbuild/" \
    "$work/corpus" "$work/seeds"
