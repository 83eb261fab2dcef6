#!/bin/sh
# The page's tests: builds the page (preset web) and drives it in headless Chromium against the
# headless runner of ORX_EXECUTABLE (default build/asan/orx/orx, built by scripts/test.sh).
# Skipped, with a message and exit code 0, where Emscripten, Chromium or the tests' DevTools
# client (puppeteer-core from npm) cannot be installed.
set -e
cd "$(dirname "$0")/.."
orx="${1:-build/asan/orx/orx}"
skip() {
    echo "web tests SKIPPED: $1"
    exit 0
}
scripts/deps.sh --web || skip "emscripten or chromium cannot be installed (scripts/deps.sh --web)"
command -v emcc >/dev/null 2>&1 || skip "emcc (Debian package emscripten) is not there"
command -v chromium >/dev/null 2>&1 || skip "chromium is not there"
[ -x "$orx" ] || { echo "web tests: $orx is missing (build the preset asan first)"; exit 1; }
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j 8
modules=build/web/node
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    npm install --prefix "$modules" --no-audit --no-fund --no-save puppeteer-core@24.43.1 >/dev/null ||
        skip "puppeteer-core cannot be installed from npm"
fi
ORX_NODE_MODULES="$PWD/$modules/node_modules" node frontend/web/tests/web_test.mjs build/web/site "$orx" build/web/test
