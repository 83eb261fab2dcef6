#!/bin/sh
# Installs what is missing, builds ORX with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
# The page in a browser (skipped with a message where Emscripten or Chromium cannot be installed).
scripts/web_test.sh build/asan/orx/orx
