#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs what the install rules of a built tree put in place into a Debian package:
#     make-deb.sh <build folder> <output folder>
# The tree is staged by cmake --install rather than by cpack, which would first build every target
# of the tree; the package and its test then need only what is installed.
set -euo pipefail

build=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"

DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }
cpack --config "$build/CPackConfig.cmake" -B "$out" \
    -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$stage;/"
