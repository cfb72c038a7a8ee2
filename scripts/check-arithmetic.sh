#!/usr/bin/env bash
# Holds the two ways to a floating-point fault to each other on this machine: the processor's
# flags (build/) and the checked arithmetic that WebAssembly needs (build-checked/,
# SANDSYNLIGHED_FPU_FLAGS=OFF). The Qt-free test suite runs in the checked build, and the
# replay of a grid around every limit of the arithmetic and of the fuzz targets' corpus (the
# figures, the world window's scales, the picture's pixels and where a fault ended it) must
# write the same lines in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh build --target core_fault_replay -- -DBUILD_TESTING=ON
# Without the window, so every test program there is Qt-free.
bash scripts/build.sh build-checked -DBUILD_TESTING=ON -DSANDSYNLIGHED_FPU_FLAGS=OFF \
    -DSANDSYNLIGHED_GUI=OFF
ctest --test-dir build-checked --no-tests=error --output-on-failure -j "$(nproc)"
corpus=(fuzz/corpus/fuzz_command/*)
build/tests/core/core_fault_replay "${corpus[@]}" >build/fault-replay.txt
build-checked/tests/core/core_fault_replay "${corpus[@]}" >build-checked/fault-replay.txt
if ! diff -u build/fault-replay.txt build-checked/fault-replay.txt >build-checked/fault-replay.diff; then
    echo "check-arithmetic: the checked arithmetic and the flags disagree:" >&2
    head -n 40 build-checked/fault-replay.diff >&2
    exit 1
fi
echo "check-arithmetic: $(wc -l <build/fault-replay.txt) outcomes agree between the flags and the checked arithmetic"
