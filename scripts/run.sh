#!/usr/bin/env bash
# Set-up, build and start the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
exec ./build/sandsynlighed
