#!/bin/sh
# Runs a test program on an X server of its own under a real window manager:
# Xvfb (1600x1000) on a display it picks itself, openbox on it, both started
# here and stopped when the program ends. When they cannot be started the
# run is skipped (exit 77) - except under CI=true, where that fails.
set -u

skip() {
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: $*; CI runs need it" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

for tool in Xvfb openbox xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (Debian xvfb, openbox, x11-utils)"
done

dir="$(mktemp -d /tmp/mq724-wm.XXXXXX)"
xvfb=""
wm=""
stop() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT

# Xvfb writes its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
tries=0
until [ -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        cat "$dir/xvfb.log" >&2
        skip "Xvfb does not start"
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY

# openbox is ready once it names itself on the root window.
openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$wm" 2>/dev/null; then
        cat "$dir/openbox.log" >&2
        skip "openbox does not start on $DISPLAY"
    fi
    sleep 0.1
done

QT_QPA_PLATFORM=xcb "$@"
status=$?
stop
trap - EXIT
exit "$status"
