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
# Each target: its folder in the build, its name and its committed seed corpus.
for spec in data:data:data/fuzz/corpus tui:help_file:tui/fuzz/corpus/help_file \
            tui:text_file:tui/fuzz/corpus/text_file; do
    dir=${spec%%:*}
    rest=${spec#*:}
    target=${rest%%:*}
    seeds=${rest#*:}
    work=build/fuzz/corpus/$target
    findings=build/fuzz/findings/$target
    mkdir -p "$work" "$findings"
    echo "== orx_${target}_fuzz for ${seconds} s"
    ASAN_OPTIONS=detect_leaks=1 "build/fuzz/$dir/orx_${target}_fuzz" -max_total_time="$seconds" \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" "$@" \
        "$work" "$seeds"
done
