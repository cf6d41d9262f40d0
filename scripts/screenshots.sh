#!/bin/sh
# Builds the window and draws it under Xvfb over a prepared temporary home (Personal, Tarn and
# two added nodes, a switch notice, the log open), in the light and the dark appearance.
# The pictures land in build/screenshots/.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build build/test --target window_screenshots
out=build/screenshots
mkdir -p "$out"
for appearance in light dark; do
    VANTOR_APPEARANCE=$appearance xvfb-run -a -s "-screen 0 1280x1024x24" \
        dbus-run-session -- build/test/bin/window_screenshots "$out"
done
ls "$out"
