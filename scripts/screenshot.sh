#!/usr/bin/env bash
# Makes docs/screenshot.png: the real program in a virtual X display, driven by the keyboard
# (normal distribution, threshold 1.96, Enter).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshot
bash scripts/build.sh build --target sandsynlighed -- \
    -DBUILD_TESTING=OFF

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

./build/sandsynlighed &
program=$!
window=
for _ in $(seq 50); do
    window=$(xdotool search --name '^Beregning af sandsynlighed$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the window did not appear" >&2; exit 1; }

xdotool windowfocus --sync "$window"
xdotool type --delay 20 "1.96"
xdotool key Return
sleep 0.5
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "screenshot: wrote docs/screenshot.png"
