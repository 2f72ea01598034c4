#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests headless, the window
# tests under an Xvfb that this script starts and stops, and the fuzzers for a
# short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The fuzz targets build with clang in a tree of their own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMERO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
fdfile=$(mktemp)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
echo "Xvfb on $DISPLAY"

status=0
ctest --test-dir build-fuzz --output-on-failure || status=1
ctest --test-dir build --output-on-failure -j2 || status=1
exit $status
