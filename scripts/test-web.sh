#!/usr/bin/env bash
# Builds the web page, serves it on a free port of the loopback interface and runs its browser
# tests in Debian's chromium (headless), through node's test runner.
#   bash scripts/test-web.sh [test file]...
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh build
# The test driver only: playwright-core, pinned in the lock file; it never downloads a browser.
(cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cd web
if (($# == 0)); then
    set -- page/tests/*.test.mjs
fi
# One test file at a time: each starts its own browser, and the machine has two cores (node 18's
# test runner has no option for that).
failed=0
for file in "$@"; do
    node --test "$file" || failed=1
done
exit "$failed"
