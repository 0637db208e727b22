#!/usr/bin/env bash
# Builds Tellamo and runs every test, then runs the offscreen tests again in a second build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TELLAMO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The tests on a virtual X display, those through the accessibility bus, the package's tests and
# the recovery kill trials run in the build above only.
sanitized=${TELLAMO_SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLAMO_SANITIZE=ON
cmake --build "$sanitized" -j "$(nproc)"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$(nproc)" -LE 'xvfb|e2e|package|kill'
