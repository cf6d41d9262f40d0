#!/bin/sh
# Builds the optimised variant and measures, in a private desktop session (temporary folders,
# a session bus with a tray watcher, Xvfb), the time from starting a program to its tray item's
# registration: the bare Qt tray against `vantor --tray`, or against the command given
# (for example: bench/run_tray_bench.sh build/bench/bin/bare_tray). RUNS=N sets the runs of each
# (15 by default).
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
if [ "$#" -eq 0 ]; then
    cmake --build --preset bench --target tray_registration_bench vantor
else
    cmake --build --preset bench --target tray_registration_bench
fi
exec build/bench/bin/tray_registration_bench --runs "${RUNS:-15}" "$@"
