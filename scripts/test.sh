#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite headless: the
# window's, the WebAssembly core's under node and the web page's in chromium, Firefox and WebKit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
# scripts/run.sh may have switched the tests off in the same build folder.
bash scripts/build.sh build -DBUILD_TESTING=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --no-tests=error --output-on-failure -j "$(nproc)"
# The Qt-free suite and the page's binding in WebAssembly under node, then the page in the three
# browser engines.
bash scripts/test-wasm.sh
bash scripts/test-web.sh
