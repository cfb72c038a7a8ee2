#!/usr/bin/env bash
# Cross-builds the program and the whole test suite for 64-bit ARM into build-arm64 and runs the
# suite there under qemu-aarch64.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test arm64
bash scripts/build.sh build-arm64 \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.toolchain.cmake"

# A death test's child cannot re-run the program under qemu-user (the host kernel does not start
# arm64 programs by itself), so it forks instead. Emulation makes each calculation many times
# slower: the soak test runs 3000 calculations, nearly two hundred per case.
export GTEST_DEATH_TEST_STYLE=fast
export SANDSYNLIGHED_SOAK_CALCULATIONS=3000
# The resident set there is the emulator's, so the soak test counts the live heap instead.
export SANDSYNLIGHED_SOAK_HEAP=1
QT_QPA_PLATFORM=offscreen ctest --test-dir build-arm64 --no-tests=error --output-on-failure -j "$(nproc)"
