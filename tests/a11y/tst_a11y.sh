#!/usr/bin/env bash
# What a screen reader sees: MQ724 over a demo suite on a private X display,
# with the AT-SPI bus of a private D-Bus session, walked by walk.py through
# python3-pyatspi. Everything started here is stopped again.
#
#   tst_a11y.sh PROGRAM ZMMENU SQL_DIR
#
# Without Xvfb, D-Bus, the AT-SPI bus or python3-pyatspi the test is skipped
# (status 77), except under CI=true, where that is a failure.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/lib.sh"

LAUNCHER=/usr/libexec/at-spi-bus-launcher
PYTHON=/usr/bin/python3 # Debian's, which has pyatspi

# Inside the private D-Bus session: the AT-SPI bus, the program, the walk.
if [ "${1:-}" = "--session" ]; then
    program="$2" db="$3"
    "$LAUNCHER" --launch-immediately &
    launcher=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
    mq=$!
    status=0
    "$PYTHON" "$here/walk.py" --pid "$mq" --db "$db" || status=$?
    # The walk ends the program through its exit question; a program still
    # running after a failed walk is stopped.
    for _ in $(seq 1 100); do
        kill -0 "$mq" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$mq" 2>/dev/null; then
        echo "FAIL MQ724 still runs after the walk"
        kill "$mq" 2>/dev/null || true
        [ "$status" -ne 0 ] || status=1
    fi
    mq_status=0
    wait "$mq" || mq_status=$?
    if [ "$mq_status" -ne 0 ]; then
        echo "FAIL MQ724 ended with status $mq_status"
        [ "$status" -ne 0 ] || status=1
    fi
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    exit "$status"
fi

program="$1" zmmenu="$2" sqldir="$3"

missing() {
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL $1 is missing: CI runs need it (scripts/test installs it)"
        exit 1
    fi
    echo "SKIP $1 is missing"
    exit 77
}
command -v Xvfb >/dev/null || missing Xvfb
command -v dbus-run-session >/dev/null || missing dbus-run-session
[ -x "$LAUNCHER" ] || missing at-spi2-core
"$PYTHON" -c 'import pyatspi' 2>/dev/null || missing python3-pyatspi

work="$(mktemp -d /tmp/mq724-a11y.XXXXXX)"
xvfb=""
session=""
cleanup() {
    # The session runs in a process group of its own: whatever it started
    # and left behind goes with it.
    if [ -n "$session" ]; then
        kill -TERM -- "-$session" 2>/dev/null || true
        wait "$session" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A private home: the per-user settings store, the running-copy lock.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME"
suite="$work/suite"
suite_db="Provider=SQLite;Data Source=$suite/DAT/SUITE.DB"
menu_db="Provider=SQLite;Data Source=$suite/DAT/ZMMENU.DB"
param_file="$suite/DAT/ZMPARAM.INI"
{
    "$zmmenu" demo-tree "$suite" --sql-dir "$sqldir" --exe "$program"
    "$zmmenu" init-db --connection "$suite_db" --schema suite --seed --sql-dir "$sqldir"
    "$zmmenu" init-db --connection "$menu_db" --schema menu --sql-dir "$sqldir"
    "$zmmenu" group add ADMIN "系統管理" --menu "$menu_db"
    "$zmmenu" user add ZMSA --name "系統管理員" --group ADMIN --password 1234 \
        --menu "$menu_db" --param-file "$param_file"
    "$zmmenu" right set ADMIN MQ724 --flags RAQUDP --menu "$menu_db"
    "$zmmenu" profile set A11Y --connection "$suite_db" --param-file "$param_file"
    "$zmmenu" profile use A11Y
    "$zmmenu" login ZMSA --password 1234 --menu "$menu_db" --param-file "$param_file"
} >"$work/setup.log" 2>&1 || {
    cat "$work/setup.log"
    echo "FAIL the demo suite could not be set up"
    exit 1
}

display="$(free_display)" || {
    echo "FAIL no free X display number"
    exit 1
}
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/Xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X$display" ]; then
    cat "$work/Xvfb.log"
    echo "FAIL Xvfb did not start"
    exit 1
fi
echo "Xvfb on :$display"

status=0
DISPLAY=":$display" setsid dbus-run-session -- bash "$0" --session "$suite/EXE/MQ724" "$suite/DAT/SUITE.DB" &
session=$!
wait "$session" || status=$?
session=""
exit "$status"
