#!/usr/bin/env bash
# Builds the web page, serves it on a free port of the loopback interface and runs its browser
# tests, through node's test runner, in each engine: Debian's chromium, firefox-esr (over
# WebDriver BiDi) and WebKitGTK's MiniBrowser (through WebKitWebDriver, in a virtual display).
#   bash scripts/test-web.sh [test file]...
#   ENGINES="firefox webkit" bash scripts/test-web.sh    (chromium firefox webkit by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# The build installs the test drivers too.
bash scripts/web.sh build
cd web
if (($# == 0)); then
    set -- page/tests/*.test.mjs
fi
# One engine and one test file at a time: each file starts its own browser, and the machine may
# have two cores (node 18's test runner has no option for that).
failed=()
timings=()
for engine in ${ENGINES:-chromium firefox webkit}; do
    start=$SECONDS
    for file in "$@"; do
        echo "== $engine: $file"
        ENGINE="$engine" node --test "$file" || failed+=("$engine: $file")
    done
    timings+=("$engine $((SECONDS - start)) s")
done
echo "== time per engine: $(IFS=,; echo "${timings[*]}")"
if ((${#failed[@]})); then
    printf 'failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
