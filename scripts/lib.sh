# Shell helpers shared by scripts/test and scripts/demo. Source it; it expects
# `set -euo pipefail` in the caller.

MQ724_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MQ724_BUILD_DIR="${MQ724_BUILD_DIR:-$MQ724_ROOT/build}"
case "$MQ724_BUILD_DIR" in /*) ;; *) MQ724_BUILD_DIR="$PWD/$MQ724_BUILD_DIR" ;; esac

# Everything a fresh Debian 12 machine lacks to build, test and show MQ724.
MQ724_PACKAGES=(
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
    libqt6printsupport6 libqt6test6 libzint-dev libsqlite3-dev
    fonts-arphic-uming fonts-arphic-ukai fonts-noto-cjk
    unixodbc-dev tdsodbc odbc-postgresql postgresql
    cmake ninja-build g++ sqlite3 clang-format desktop-file-utils
    xvfb xdotool poppler-utils zbar-tools
    libxcb1-dev libpq-dev pkgconf libicu-dev
    # Print jobs go to CUPS through libcups; the printing tests run a CUPS scheduler of
    # their own with a cups-pdf queue
    libcups2-dev cups cups-client printer-driver-cups-pdf
    # Window placement is tested under a real window manager on Xvfb, read back with xwininfo/xprop
    openbox x11-utils
    # Qt's own dialogs and buttons in Traditional Chinese (qtbase_zh_TW)
    qt6-translations-l10n
    # Access (Jet/ACE) files of the old suite are read through libmdb; the import's benchmark
    # runs mdb-export as its peer
    mdbtools-dev mdbtools
    # What a screen reader sees (tests/a11y): the AT-SPI bus on a private D-Bus session, read with pyatspi.
    at-spi2-core dbus-daemon python3-pyatspi
)

# Only for scripts/test --sanitize and scripts/fuzz: clang with its sanitizer
# and libFuzzer run-time libraries.
MQ724_SANITIZE_PACKAGES=(clang libclang-rt-14-dev)
MQ724_ASAN_BUILD_DIR="${MQ724_ASAN_BUILD_DIR:-$MQ724_ROOT/build-asan}"
case "$MQ724_ASAN_BUILD_DIR" in /*) ;; *) MQ724_ASAN_BUILD_DIR="$PWD/$MQ724_ASAN_BUILD_DIR" ;; esac

step() {
    printf '\n==> %s\n' "$*"
}

die() {
    printf 'ERROR: %s\n' "$*" >&2
    exit 1
}

# Runs a command as root: directly, or through sudo when that works without
# a password prompt. Fails when neither is possible.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo -n "$@"
    else
        return 1
    fi
}

# install_packages PKG... : installs the packages that are not installed yet,
# with one `apt-get update` first, and only when something is missing.
install_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        echo "All $# packages are installed."
        return 0
    fi
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q \
        || die "apt-get needs root (or password-less sudo); install by hand: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures (Ninja, Release) and builds the whole project in MQ724_BUILD_DIR;
# arguments go to the configure step.
build_project() {
    cmake -S "$MQ724_ROOT" -B "$MQ724_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$MQ724_BUILD_DIR" -j2
}

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
    local port
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 20000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# An X display number that no server holds.
free_display() {
    local n
    for n in $(seq 90 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

# Configures and builds, with clang, the AddressSanitizer + UndefinedBehaviorSanitizer
# build in MQ724_ASAN_BUILD_DIR, fuzz targets included (the library code
# carries libFuzzer's coverage hooks, which do nothing outside a fuzz target).
# -O1 keeps the stacks readable at a bearable speed. Warnings are the
# normal build's business (gcc, -Werror).
build_sanitized() {
    local flags="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=all"
    cmake -S "$MQ724_ROOT" -B "$MQ724_ASAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DMQ724_FUZZ=ON \
        "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
        "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" "$@"
    cmake --build "$MQ724_ASAN_BUILD_DIR" -j2
}
