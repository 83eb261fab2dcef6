#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer and the sanitizers (preset fuzz) and runs each
# for the given number of seconds (default 60) from its committed seed corpus. New inputs are
# kept in build/fuzz/corpus/, findings written to build/fuzz/findings/.
# usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 8
# Each target: its executable and its committed seed corpus.
for entry in data/orx_data_fuzz:data/fuzz/corpus frontend/orx_keyscript_fuzz:frontend/fuzz/corpus; do
    binary=build/fuzz/${entry%%:*}
    seeds=${entry#*:}
    name=$(basename "$binary")
    work=build/fuzz/corpus/$name
    findings=build/fuzz/findings/$name
    mkdir -p "$work" "$findings"
    echo "== $name for $seconds s"
    "$binary" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$@" "$work" "$seeds"
done
