#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb (1600x1000, 24 bits) that picks a
# free display number itself (-displayfd), so screen tests started side by side never
# race for one. The server stops when the command ends; the command's status is returned.
set -u

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-xvfb-XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap 'stop; exit 129' HUP
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

# The server writes its display number once it accepts clients.
tries=0
while ! grep -q . "$scratch/display" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "Xvfb did not start:" >&2
        cat "$scratch/log" >&2
        stop
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$scratch/display")"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM

"$@"
status=$?
stop
exit "$status"
