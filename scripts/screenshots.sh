#!/bin/sh
# Builds the window and draws it under Xvfb over a prepared temporary home (Personal, Tarn and
# two added nodes, a switch notice, the log open, a month of Codex sessions for the quota tab's
# usage and the conversations tab), in the light and the dark appearance.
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

# The node tab once more as a native Wayland window, under Weston's headless compositor.
runtime=$(mktemp -d)
trap 'kill "$weston" 2>/dev/null || true; rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-shots \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston=$!
tries=0
until [ -S "$runtime/wayland-shots" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { cat "$runtime/weston.log" >&2; exit 1; }
    sleep 0.1
done
for appearance in light dark; do
    env -u DISPLAY VANTOR_APPEARANCE=$appearance XDG_RUNTIME_DIR="$runtime" \
        WAYLAND_DISPLAY=wayland-shots QT_QPA_PLATFORM=wayland \
        dbus-run-session -- build/test/bin/window_screenshots "$out" --wayland
done
ls "$out"
