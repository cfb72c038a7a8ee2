#!/usr/bin/env bash
# The web page's calls inside WebAssembly under node against the same calls natively, and the
# size of the module and its glue. Builds build-bench (native, Release) and build-wasm-bench
# (emscripten, Release).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench wasm
. scripts/lib/wasm-env.sh
requests=bench/wasm/requests.tsv

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSANDSYNLIGHED_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target bench_binding
out=build-wasm-bench/site
emcmake cmake -S . -B build-wasm-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSANDSYNLIGHED_WEB_OUTPUT="$PWD/$out" >/dev/null
cmake --build build-wasm-bench -j "$(nproc)" --target sandsynlighed_core

native=$(build-bench/bench/bench_binding "$requests")
wasm=$(node bench/wasm/bench.mjs "$requests" "$out")
echo "== the page's calls: WebAssembly under node $(node --version) against native (median per call)"
printf '%-28s %12s %12s %7s\n' call native wasm ratio
join -t $'\t' <(echo "$native" | sort) <(echo "$wasm" | sort) |
    awk -F'\t' '{ printf "%-28s %9.1f µs %9.1f µs %6.2fx\n", $1, $2 / 1000, $3 / 1000, $3 / $2 }'
echo
echo "== the module and its glue"
for f in "$out"/sandsynlighed-core.wasm "$out"/sandsynlighed-core.mjs "$out"/core.mjs; do
    echo "$(basename "$f") $(stat -c %s "$f") $(gzip -9 -c "$f" | wc -c)"
done | awk '{ printf "%-28s %8.1f KiB %8.1f KiB gzip\n", $1, $2 / 1024, $3 / 1024; raw += $2; gz += $3 }
            END { printf "%-28s %8.1f KiB %8.1f KiB gzip\n", "all", raw / 1024, gz / 1024 }'
