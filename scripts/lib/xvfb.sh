# The virtual display and the program's window, as the scripts that look at the real window
# need them. Source it; it defines functions only.
#
#   xvfb_start              starts Xvfb on a free display, exports DISPLAY, sets xvfb_pid
#   xvfb_window PID [NAME]  prints the id of the program's window once it is mapped
#
# Both give up after xvfb_timeout seconds: long enough for a program under a sanitizer or an
# emulator on a busy machine, and either returns as soon as what it waits for is there.

xvfb_timeout=30
xvfb_pid=

# Xvfb chooses the display number itself (-displayfd), so parallel runs never collide.
xvfb_start() {
    local file
    file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    xvfb_pid=$!
    local i
    for ((i = 0; i < xvfb_timeout * 10; i++)); do
        [ -s "$file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        rm -f "$file"
        echo "xvfb: Xvfb did not start within ${xvfb_timeout} s" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$file")"
    rm -f "$file"
}

# The first window with exactly that name (default: the program's main window); fails early if
# the program ends first.
xvfb_window() {
    local program=$1 name=${2:-Beregning af sandsynlighed} window i
    for ((i = 0; i < xvfb_timeout * 10; i++)); do
        window=$(xdotool search --name "^${name}\$" 2>/dev/null | head -n1) || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        if ! kill -0 "$program" 2>/dev/null; then
            echo "xvfb: the program ended without showing '$name'" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "xvfb: no window '$name' within ${xvfb_timeout} s" >&2
    return 1
}
