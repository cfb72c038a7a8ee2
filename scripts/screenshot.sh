#!/usr/bin/env bash
# Makes docs/screenshot.png: the real program in a virtual X display, driven by the keyboard
# (normal distribution, threshold 1.96, Enter).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshot
bash scripts/build.sh build --target sandsynlighed -- \
    -DBUILD_TESTING=OFF

. scripts/lib/xvfb.sh
program=
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
xvfb_start

./build/sandsynlighed &
program=$!
window=$(xvfb_window "$program") || { echo "screenshot: the window did not appear" >&2; exit 1; }

xdotool windowfocus --sync "$window"
xdotool type --delay 20 "1.96"
xdotool key Return
sleep 0.5
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "screenshot: wrote docs/screenshot.png"
