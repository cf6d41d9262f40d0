#!/bin/sh
# Sets up a fresh Debian 12 machine, builds Vantor and opens its window. Without a display,
# vantor says so in one line and the terminal front end shows the status instead.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if build/release/bin/vantor; then
    exit 0
else
    status=$?
fi
# Exit status 1 with nothing on the screen: no display; vantorctl offers the same operations.
if [ "$status" -eq 1 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/bin/vantorctl status
fi
exit "$status"
