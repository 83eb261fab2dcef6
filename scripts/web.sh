#!/bin/sh
# Builds the page (preset web) and serves build/web/site/ on http://localhost:PORT/ (default
# 8000) with Python's http.server until Ctrl-C.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/deps.sh --web
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
port="${1:-8000}"
echo "ORX im Browser: http://localhost:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
