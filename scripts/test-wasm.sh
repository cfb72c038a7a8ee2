#!/usr/bin/env bash
# Builds stats/, core/, their tests and the web page's binding for WebAssembly with Debian's
# emscripten, runs the test programs under node through CTest, then the binding's own tests, then
# replays the binding's fuzz corpus through the module and through the binding built natively
# (in <folder>/native): the answers must be the same bytes.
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

# The same requests, byte for byte, give the same answers in WebAssembly as natively.
native="$dir/native"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DSANDSYNLIGHED_GUI=OFF -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build "$native" -j "$(nproc)" --target binding_replay
corpus=(fuzz/corpus/fuzz_binding/*)
"$native/binding/binding_replay" "${corpus[@]}" >"$dir/replay-native.txt"
node web/binding/replay.mjs "$dir/web" "${corpus[@]}" >"$dir/replay-wasm.txt"
if ! cmp -s "$dir/replay-native.txt" "$dir/replay-wasm.txt"; then
    echo "replay: the module's answers differ from the native binding's:"
    diff "$dir/replay-native.txt" "$dir/replay-wasm.txt" | head -n 40
    exit 1
fi
echo "replay: the ${#corpus[@]} files of the fuzz corpus, the same answers in WebAssembly as natively"
