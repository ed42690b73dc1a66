#!/usr/bin/env bash
# A short fuzz run of every fuzz target with clang and libFuzzer. The targets are built in a
# clang build folder of their own with every library they call instrumented (the target
# `fuzz_targets`; the build writes their list to fuzz-targets.txt). The native database's open
# path starts from seeds made by the ordinary build (damaged copies of a database the engine
# writes) and runs ten times as long; a target with committed seeds (the third field of
# fuzz-targets.txt) starts from them; the others start from an empty corpus. A crash stops
# the run with the input kept in the fuzz build folder.
#   app/database/native/fuzz/smoke.sh [seconds per target]     (3 by default)
# VL_BUILD_DIR names the ordinary build (build), VL_FUZZ_BUILD_DIR the clang one (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/../../../.."
seconds=${1:-3}
build=${VL_BUILD_DIR:-build}
fuzzbuild=${VL_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzzbuild" -G Ninja -DVL_FUZZ=ON -DVL_BENCH=OFF >/dev/null
cmake --build "$fuzzbuild" -j8 --target fuzz_targets
cmake --build "$build" -j8 --target fuzz_database_replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/database/native/fuzz_database_replay" --make-seeds "$work/seeds"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
while read -r name program committed; do
    mkdir "$work/$name"
    time=$seconds
    seeds=()
    if [ -n "${committed:-}" ]; then
        seeds=("$committed")
    fi
    if [ "$name" = fuzz_database_Open ]; then
        time=$((seconds * 10))
        seeds=("$work/seeds")
    fi
    echo "== $name (${time} s)"
    "$program" -max_total_time="$time" -max_len=262144 -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$fuzzbuild/$name-" "$work/$name" "${seeds[@]}"
done <"$fuzzbuild/fuzz-targets.txt"
