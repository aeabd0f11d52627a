#!/bin/sh
# `cmake --install` into a scratch prefix lays out what a Linux user expects:
# the program as a suite folder with its catalogue and settings file, a link
# in bin/, the suite-menu tool finding its schema files, a valid desktop
# entry and its icon.
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/lib/mq724/EXE/MQ724" ] || fail "no program in lib/mq724/EXE"
[ -L "$prefix/bin/mq724" ] || fail "bin/mq724 is not a link"
[ "$(readlink -f "$prefix/bin/mq724")" = "$(readlink -f "$prefix/lib/mq724/EXE/MQ724")" ] \
    || fail "bin/mq724 does not lead to the program"
[ -x "$prefix/bin/zmmenu" ] || fail "no suite-menu tool in bin"
grep -qi '^Calendar=' "$prefix/lib/mq724/DAT/ZMPARAM.INI" || fail "no settings file in DAT"

messages="$(sqlite3 "$prefix/lib/mq724/EXE/ZMMSG.MDB" 'SELECT count(*) FROM Msg')"
[ "$messages" -gt 0 ] || fail "the message catalogue is empty"
[ "$(sqlite3 "$prefix/lib/mq724/EXE/ZMMSG.MDB" "SELECT count(*) FROM Msg WHERE MsgID = 'UPDATED'")" = 1 ] \
    || fail "the catalogue lacks UPDATED"

desktop="$prefix/share/applications/mq724.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
grep -q '^Exec=mq724$' "$desktop" || fail "desktop entry does not start mq724"
[ -f "$prefix/share/icons/hicolor/scalable/apps/mq724.svg" ] || fail "no icon"

# The installed tool reads the installed schema files, not the source tree's:
# a table added to the installed copy only shows up when that copy is read.
echo 'CREATE TABLE IF NOT EXISTS InstalledSchemaMark (x integer);' >>"$prefix/share/mq724/db/sqlite/suite.sql"
"$prefix/bin/zmmenu" init-db --schema suite --connection "Provider=SQLite;Data Source=$prefix/suite.db" >/dev/null \
    || fail "zmmenu init-db failed"
[ "$(sqlite3 "$prefix/suite.db" "SELECT count(*) FROM sqlite_master WHERE name IN ('SUPP', 'InstalledSchemaMark')")" = 2 ] \
    || fail "zmmenu did not build the suite from the installed schema files"
echo "PASS: installed layout"
