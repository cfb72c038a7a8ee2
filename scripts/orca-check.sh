#!/usr/bin/env bash
# Listens to the calculator through the Orca screen reader: Orca runs in a virtual X display on
# its own D-Bus session and AT-SPI bus, with a speech-dispatcher whose only voice appends each
# utterance to a file. The program is driven by the keyboard (normal distribution, threshold
# 1.96, Enter); the run passes when Orca spoke the three figures of the report by itself, and
# again when asked for the status bar (Orca+KP_Enter twice: the three panels and nothing else);
# the drawing must be in the AT-SPI tree as an image named after what it shows and read by Orca's
# flat review, "Find grænseværdi…" must be spoken with its field and its report after Enter, and a
# message box must be spoken with its title and its text.
#
# Usage: scripts/orca-check.sh [program]   (default: build/sandsynlighed, built when missing)
# ORCA_CHECK_KEEP=dir keeps the speech file, Orca's debug log and the program's output there.
# ORCA_CHECK_NUMERIC=da_DK.UTF-8 ORCA_CHECK_THRESHOLD=1,96 runs the program (only) with those
# regional settings for numbers and types that threshold.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ORCA_CHECK_SESSION:-}" ]; then
    bash scripts/setup.sh orca
    program="${1:-build/sandsynlighed}"
    if [ ! -x "$program" ]; then
        bash scripts/build.sh build
    fi
    # A private session bus: the AT-SPI bus it starts on demand belongs to this run only.
    exec env ORCA_CHECK_SESSION=1 dbus-run-session -- bash "$0" "$(realpath "$program")"
fi

program="$1"
. scripts/lib/orca.sh
orca_start

threshold="${ORCA_CHECK_THRESHOLD:-1.96}"
if [ -n "${ORCA_CHECK_NUMERIC:-}" ]; then
    env -u LC_ALL LC_NUMERIC="$ORCA_CHECK_NUMERIC" "$program" >"$work/program.out" 2>&1 &
else
    "$program" >"$work/program.out" 2>&1 &
fi
pids+=($!)
window=$(xvfb_window "${pids[-1]}") || { echo "orca-check: the window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# The window is announced with its title once it has the focus.
said 1 "Beregning af sandsynlighed" || { echo "orca-check: window not announced" >&2; failed=1; }
sleep 1

begin
xdotool type --delay 60 "$threshold"
xdotool key Return
figures=("0[.,]97500" "0[.,]05000" "0[.,]02500")
expect "the report was spoken after Enter" "${figures[@]}"
sleep 1

# The drawing, as Orca finds it in the AT-SPI tree: an image named after what it shows.
begin
ORCA_CHECK_THRESHOLD="$threshold" /usr/bin/python3 - <<'PY' || failed=1
import os
import sys
import pyatspi

def find(obj, role):
    if obj.getRole() == role:
        yield obj
    for child in obj:
        if child is not None:
            yield from find(child, role)

app = next(a for a in pyatspi.Registry.getDesktop(0) if a and a.name == "sandsynlighed")
images = [o.name for o in find(app, pyatspi.ROLE_IMAGE)]
print("orca-check: images:", images)
wanted = "Normalfordeling, middelværdi 0, spredning 1, grænseværdi " + os.environ["ORCA_CHECK_THRESHOLD"]
if wanted not in images:
    print("orca-check: the drawing is not described", file=sys.stderr)
    sys.exit(1)
PY

# The same report again is spoken again.
begin
xdotool key Return
expect "a repeated report was spoken again" "${figures[@]}"
sleep 1

# Orca's "speak the status bar": Orca key with KP_Enter pressed twice (desktop layout).
begin
xdotool keydown Insert key --delay 80 KP_Enter KP_Enter keyup Insert
# The panels one by one, each with its leading blank (the announcement has none).
expect "the status bar command read the report" \
    "^ <: ${figures[0]}" "^ 2\*: ${figures[1]}" "^ >: ${figures[2]}"
expect_none "the status bar command read the panels alone" "notification" "; 2\*:"

sleep 1

# Orca's flat review, line by line down from the focus (the threshold's row): below it comes
# the drawing, read by its name. Flat review ends by itself when the caret moves.
begin
xdotool key KP_Up
sleep 0.5
xdotool key --delay 500 KP_Page_Up KP_Page_Up KP_Page_Up
expect "flat review read the drawing" \
    "Normalfordeling, middelværdi 0, spredning 1, grænseværdi $threshold"

sleep 1

# "Find grænseværdi…" from the keyboard: Ctrl+Shift+G opens its dialog, named, on its field;
# the probability for ">" and Enter write the threshold and the new report is spoken.
begin
xdotool key ctrl+shift+g
expect "the find dialog was spoken with its field" "Find grænseværdi" "Sandsynlighed"
sleep 0.5
begin
if [[ $threshold == *,* ]]; then probability=0,025; else probability=0.025; fi
xdotool type --delay 60 "$probability"
xdotool key Return
expect "the report after the find dialog was spoken" "${figures[@]}"
sleep 1

# An empty threshold: the message box is spoken, once, and Enter closes it. Orca is held while
# the keys are typed, as when it is still busy with earlier speech: the box is then up before
# Orca hears the Enter that opened it, the case where its echo of Enter could cut off its speech
# of the box.
begin
kill -STOP "$orca_pid"
xdotool key ctrl+a BackSpace Return
sleep 0.5
kill -CONT "$orca_pid"
expect "the message box was spoken, title and message" "Error" "Indtast grænseværdi"
said "$mark" "OK (push )?button" || true
expect_count "the message was spoken once" 1 "Indtast grænseværdi"
xdotool key Return

echo "--- speech"
heard
exit "$failed"
