#!/usr/bin/env bash
# Installs what building and running the program needs, builds the program alone and starts it.
# The test suite, benchmarks and fuzzers have their own commands and packages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
# Tests off: their libraries are not installed for this purpose (scripts/test.sh turns them on
# again in the same folder).
bash scripts/build.sh build --target sandsynlighed -- \
    -DBUILD_TESTING=OFF
exec ./build/sandsynlighed "$@"
