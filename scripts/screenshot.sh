#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot the AppStream metadata shows: Tellamo on a virtual X display with a few
# phrases typed in, its main window saved as a PNG (default resources/screenshots/main-window.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TELLAMO_BUILD_DIR:-build}
out=${1:-resources/screenshots/main-window.png}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tellamo

# A home, settings and runtime folder of its own, so the picture shows a first run.
scratch=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

mkdir -m 700 "$scratch/runtime"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    QT_QPA_PLATFORM=xcb "$build/app/tellamo" &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Untitled - Tellamo$' | head -n1) || true
[ -n "$window" ] || { echo "Tellamo's window did not appear" >&2; exit 1; }
# Without a window manager the window keeps the size Qt gives it and gets the keyboard only when
# it is given it.
xdotool windowsize --sync "$window" 1000 500
xdotool windowfocus --sync "$window"
for phrase in "Call the plumber about the kitchen tap" "Water the tomatoes" "Book the train to Lyon" \
    "Finish the quarterly report"; do
    xdotool type --delay 15 "$phrase"
    xdotool key Return
done
# Two check marks, on the second and the fourth row's box.
for y in 126 162; do
    xdotool mousemove --window "$window" 11 "$y" click 1
done
sleep 1

mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "Saved $out"
