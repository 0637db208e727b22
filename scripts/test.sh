#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tellamo and runs every test, then builds the tests labelled "sanitize" (the code that reads
# bytes from outside) again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them there,
# where any report fails the run. With CI set, the benchmarks are built too, so that they keep
# compiling, and the second build holds everything, running every test that needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

full=${CI:+ON}
full=${full:-OFF}

build=${TELLAMO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLAMO_PRECOMPILED_HEADERS=ON \
    -DTELLAMO_BENCHMARKS="$full"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The tests on a virtual X display, those through the accessibility bus, the package's tests and
# the recovery kill trials run in the build above only.
sanitized=${TELLAMO_SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLAMO_SANITIZE=ON \
    -DTELLAMO_PRECOMPILED_HEADERS=ON
if [ "$full" = ON ]; then
    cmake --build "$sanitized" -j "$(nproc)"
    only=()
else
    cmake --build "$sanitized" -j "$(nproc)" --target tellamo_sanitize_tests
    only=(-L sanitize)
fi
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$(nproc)" "${only[@]}" -LE 'xvfb|e2e|package|kill'
