#!/usr/bin/env bash
# Builds stats/, core/, their tests and the web page's binding for WebAssembly with Debian's
# emscripten, runs the test programs under node through CTest, then the binding's own tests.
#   bash scripts/test-wasm.sh [folder]     (default: build-wasm)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh wasm
dir="${1:-build-wasm}"
. scripts/lib/wasm-env.sh

# emcmake would hand CTest "node --experimental-wasm-threads", which node 20 refuses.
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$(nproc)"
SANDSYNLIGHED_CORE_DIR="$dir/web" node --test web/binding/tests/
