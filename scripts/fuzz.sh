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
# Every target the build declares (orx_add_fuzz_target): its executable and its seed corpus.
while read -r binary seeds; do
    [ -n "$binary" ] || continue
    name=$(basename "$binary")
    work=build/fuzz/corpus/$name
    findings=build/fuzz/findings/$name
    mkdir -p "$work" "$findings"
    echo "== $name for $seconds s"
    "$binary" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$@" "$work" "$seeds" </dev/null
done < build/fuzz/fuzz_targets.txt
