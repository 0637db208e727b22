#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tellamo and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TELLAMO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target tellamo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # A private folder: Qt's runtime folder (mode 0700, as Qt wants it) and the virtual display's key.
    private=$(mktemp -d -t tellamo-run.XXXXXX)
    trap 'rm -rf "$private"' EXIT
    export XDG_RUNTIME_DIR="$private"
    status=0
    xvfb-run -a -f "$private/Xauthority" -s "-screen 0 1280x800x24" bash -c '
        echo "No display found: Tellamo is running on the virtual X display $DISPLAY (Xvfb)."
        echo "Nothing will appear on this machine'\''s screen. To see the window, take a screenshot of the"
        echo "virtual display from another terminal, for example:"
        echo "    DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root tellamo.png"
        echo "Press Ctrl+C here to end Tellamo and the virtual display."
        exec "$0" "$@"' "$build/app/tellamo" "$@" || status=$?
    exit "$status"
fi
exec "$build/app/tellamo" "$@"
