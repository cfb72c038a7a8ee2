#!/usr/bin/env bash
# Configures and builds into the given folder (default: build).
#   bash scripts/build.sh [folder] [CMake configure arguments...]
#   bash scripts/build.sh folder --target name... -- [CMake configure arguments...]
# builds only the named targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
targets=()
if [ "${1:-}" = --target ]; then
    shift
    while (($#)) && [ "$1" != -- ]; do
        targets+=(--target "$1")
        shift
    done
    shift || true
fi
if [ -e "$dir" ] && [ ! -w "$dir" ]; then
    echo "build: $dir belongs to $(stat -c %U "$dir") and $(id -un) cannot write it;" \
        "remove it (as its owner) and run this again" >&2
    exit 1
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
