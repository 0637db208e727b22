#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tellamo and its Debian package (tellamo_<version>_<arch>.deb in the build folder's
# package/ folder).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TELLAMO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
bash packaging/make-deb.sh "$build" "$build/package"
ls "$build"/package/*.deb
