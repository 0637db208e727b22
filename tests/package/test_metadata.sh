#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the tree into a staging root and runs the desktop's validators on what landed: the
# desktop entry, and the AppStream metadata with the desktop entry and icons it names.
#     test_metadata.sh <build folder>
set -euo pipefail

build=$1
for tool in appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

status=0
desktop-file-validate "$work/root/usr/share/applications/tellamo.desktop" || status=1
# No network: the screenshot's address is checked for its form only.
appstreamcli validate --no-net --explain "$work"/root/usr/share/metainfo/*.metainfo.xml || status=1
appstreamcli validate-tree --no-net "$work/root" || status=1
exit $status
