#!/usr/bin/env bash
# Builds Tellamo and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TELLAMO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target tellamo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tellamo on a virtual X display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/app/tellamo" "$@"
fi
exec "$build/app/tellamo" "$@"
