#!/bin/sh
# Fails, naming each file, when a C++ source under the given folders differs from the committed
# .clang-format style. usage: check_format.sh SOURCE_DIR FOLDER...
set -e
root="$1"
shift
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/deps.sh installs it"; exit 1; }
bad=0
for f in $(find "$@" \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sort); do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "$f differs from .clang-format (clang-format -i $f)"
        bad=1
    fi
done
[ "$bad" = 0 ] && echo "every source is in the committed style"
exit "$bad"
