#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
# scripts/run.sh may have switched the tests off in the same build folder.
bash scripts/build.sh build -DBUILD_TESTING=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --no-tests=error --output-on-failure -j "$(nproc)"
