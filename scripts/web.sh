#!/usr/bin/env bash
# The calculator as a web page that works offline.
#
#   bash scripts/web.sh build   # writes the static site into build/web/
#   bash scripts/web.sh         # builds it and serves it at http://localhost:8080/ (PORT changes it)
#
# The site has relative addresses only, so any static host serves it from any path.
set -euo pipefail
cd "$(dirname "$0")/.."

command="${1:-serve}"
case "$command" in
build | serve) ;;
*)
    echo "usage: bash scripts/web.sh [build|serve]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh web
. scripts/lib/wasm-env.sh

core_build="${WEB_CORE_BUILD:-build-web-core}"
out="build/web"
core="$core_build/site"
icons="$core_build/icons"

# The WebAssembly core with core.mjs, through the project's own CMake under emscripten, written
# into a folder of this build.
emcmake cmake -S . -B "$core_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSANDSYNLIGHED_WEB_OUTPUT="$PWD/$core" >/dev/null
cmake --build "$core_build" --target sandsynlighed_core -j2

mkdir -p "$icons"
for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" desktop/sandsynlighed.svg -o "$icons/icon-$size.png"
done
cp desktop/sandsynlighed.svg "$icons/icon.svg"

# The page's tools, pinned in the lock file: esbuild bundles the page; playwright-core and
# puppeteer-core drive the browsers in the tests. None downloads a browser.
(cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
node web/build.mjs "$out" "$core" "$icons"

if [ "$command" = serve ]; then
    echo "web: serving $out (Ctrl+C stops)"
    exec node web/serve.mjs "$out"
fi
