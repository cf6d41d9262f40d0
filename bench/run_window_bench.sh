#!/bin/sh
# Builds the optimised variant and measures, under Xvfb, the start-up of the vantor window to
# its first paint and its peak memory against a bare Qt Widgets window, several runs each.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target window_startup_bench
DBUS_SESSION_BUS_ADDRESS=disabled: xvfb-run -a -s "-screen 0 1280x1024x24" \
    build/bench/bin/window_startup_bench --benchmark_counters_tabular=true
