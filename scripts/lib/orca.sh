# Orca listening in a virtual display, for the scripts that check what a screen reader says.
# Source it inside a private D-Bus session (dbus-run-session), after `set -euo pipefail`; it
# defines functions only.
#
#   orca_start           a work folder ($work), speech-dispatcher whose only voice appends each
#                        utterance to $speech, Xvfb with openbox, Orca with its defaults; returns
#                        once Orca has spoken; everything started is ended on exit
#   orca_keep PID        ends PID on exit too (in reverse order of starting)
#   heard                the speech file as text
#   begin                marks where the speech of the next step begins
#   expect STEP RE...    whether Orca, since the mark, said every pattern; reports the step
#   expect_none STEP RE... whether Orca, since the mark, said none of them (after an expect)
#   expect_count STEP N RE  whether exactly N lines since the mark match the pattern
#   said FROM RE...      waits until the speech from line FROM on holds every pattern
#
# ORCA_CHECK_KEEP=dir keeps the speech file, Orca's debug log and the programs' output there.
# A step that fails sets failed=1; the script ends with `exit "$failed"`.

failed=0
pids=()
orca_pid=

orca_keep() { pids+=("$1"); }

orca_cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    # Orca does not always end on a plain kill; give everything five seconds, then force it.
    for _ in $(seq 50); do
        kill -0 "${pids[@]}" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    if [ -n "${ORCA_CHECK_KEEP:-}" ]; then
        mkdir -p "$ORCA_CHECK_KEEP"
        cp -r "$work"/. "$ORCA_CHECK_KEEP"/
    fi
    rm -rf "$work"
    exit "$status"
}

orca_start() {
    work=$(mktemp -d)
    speech="$work/speech.txt"
    : >"$speech"
    trap orca_cleanup EXIT

    # Speech: one generic module whose "synthesis" is appending the text to the speech file.
    mkdir -p "$work/speechd/modules"
    cat >"$work/speechd/speechd.conf" <<CONF
LogLevel 2
LogDir "$work"
# The voice writes no sound, but a module must open an audio device: ALSA's null device.
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
LanguageDefaultModule "da" "file"
CONF
    cat >"$work/speechd/modules/file.conf" <<CONF
GenericExecuteSynth "echo \\'\$DATA\\' >> $speech"
AddVoice "en" "MALE1" "default"
AddVoice "da" "MALE1" "default"
DefaultVoice "default"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "da" "da" "utf-8"
CONF
    export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
    speech-dispatcher -s -t 0 -C "$work/speechd" -S "$work/speechd.sock" -P "$work/speechd.pid" \
        >"$work/speechd.out" 2>&1 &
    pids+=($!)

    . scripts/lib/xvfb.sh
    xvfb_start
    pids+=("$xvfb_pid")
    openbox >/dev/null 2>&1 &
    pids+=($!)

    export NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge QT_ACCESSIBILITY=1
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true

    # Orca with its defaults (desktop layout, Orca key Insert) and a debug log of what it did.
    mkdir -p "$work/orca"
    orca --replace --user-prefs="$work/orca" --debug-file="$work/orca-debug.txt" \
        >"$work/orca.out" 2>&1 &
    orca_pid=$!
    pids+=("$orca_pid")
    # A loaded machine may take Orca many seconds to start.
    for _ in $(seq 600); do grep -q . "$speech" && break; sleep 0.1; done
    grep -q . "$speech" || { echo "orca-check: Orca said nothing at start" >&2; exit 1; }
}

# The speech file as text: each line as UTF-8 where it is that, else as Latin-1, which is what
# the file voice of Debian 13's speech-dispatcher writes whatever charset it is given.
heard() {
    /usr/bin/python3 -c '
import sys
with open(sys.argv[1], "rb") as speech:
    for line in speech:
        try:
            sys.stdout.write(line.decode("utf-8"))
        except UnicodeDecodeError:
            sys.stdout.write(line.decode("latin-1"))
' "$speech"
}

# Waits until the speech, from line $1 on, holds every one of the remaining arguments.
said() {
    local from=$1
    shift
    for _ in $(seq 200); do
        local text missing=0
        text=$(heard | tail -n +"$from")
        for want in "$@"; do
            grep -qE -- "$want" <<<"$text" || missing=1
        done
        ((missing)) || return 0
        sleep 0.1
    done
    return 1
}

lines() { wc -l <"$speech"; }

begin() { mark=$(($(lines) + 1)); }

expect() {
    local step=$1
    shift
    if said "$mark" "$@"; then
        echo "orca-check: $step"
    else
        echo "orca-check: NOT as expected: $step" >&2
        failed=1
    fi
}

expect_none() {
    local step=$1 text want
    shift
    text=$(heard | tail -n +"$mark")
    for want in "$@"; do
        if grep -qE -- "$want" <<<"$text"; then
            echo "orca-check: NOT as expected: $step (said: $want)" >&2
            failed=1
            return
        fi
    done
    echo "orca-check: $step"
}

expect_count() {
    local step=$1 count=$2 want=$3 found
    found=$(heard | tail -n +"$mark" | grep -cE -- "$want" || true)
    if [ "$found" -eq "$count" ]; then
        echo "orca-check: $step"
    else
        echo "orca-check: NOT as expected: $step ($found times: $want)" >&2
        failed=1
    fi
}
