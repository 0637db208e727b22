#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the phrase file reader with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), on one core, for the given minutes (default 10). The working corpus grows in
# build-fuzz/corpus, seeded from fuzz/corpus; an input that fails is kept as build-fuzz/crash-*.
#   bash scripts/fuzz.sh [MINUTES]   fuzz
#   bash scripts/fuzz.sh merge       add to fuzz/corpus the working corpus's inputs that reach new code
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${TELLAMO_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTELLAMO_FUZZ=ON
cmake --build "$build" --target fuzz_phrasefile -j "$(nproc)"
mkdir -p "$build/corpus"

# The committed corpus stays small: inputs of at most 4 KiB, and no allocation may pass 256 MB.
options=(-max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=256 -artifact_prefix="$build/")
if [ "${1:-}" = merge ]; then
    exec "$build/fuzz/fuzz_phrasefile" "${options[@]}" -merge=1 fuzz/corpus "$build/corpus"
fi
minutes=${1:-10}
if ! [[ $minutes =~ ^[0-9]+$ ]] || ((minutes == 0)); then
    echo "usage: bash scripts/fuzz.sh [MINUTES] | merge" >&2
    exit 2
fi
exec "$build/fuzz/fuzz_phrasefile" "${options[@]}" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
    "$build/corpus" fuzz/corpus
