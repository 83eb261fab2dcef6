#!/bin/sh
# Installs what is missing, builds ORX (release) and starts it. Options are passed on to orx.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/orx/orx "$@"
