#!/bin/sh
# Installs the Debian 12 packages that building and testing Vantor need. The tests' desktop
# sessions use weston, Qt's Wayland platform (qt6-wayland) and the accessibility bus
# (at-spi2-core); the Codex CLI tests put their Responses stand-ins in a network namespace
# (iproute2); the history index parses with simdjson; the window's memory benchmark talks to
# the X server (libx11-dev, libxtst6).
set -eu

packages="cmake ninja-build g++ pkg-config git ca-certificates openssl
qt6-base-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
clang-format xvfb xauth dbus-daemon clang libclang-rt-14-dev
qt6-svg-dev fonts-noto-cjk qt6-translations-l10n x11-utils
scdoc gzip groff-base man-db bsdextrautils desktop-file-utils appstream
dpkg-dev file lintian strace libtomlplusplus-dev iproute2
qt6-wayland weston at-spi2-core libsimdjson-dev libx11-dev libxtst6"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
echo "Installing:$missing" >&2
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
