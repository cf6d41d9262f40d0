#!/bin/sh
# Start-up in one run, on a realistic home (bench/make_bench_home.sh): a bare Qt Core program
# against `vantorctl status`, `backups --json` and `current`, and a bare Qt Widgets window with
# one CJK label against the vantor window (to its first frame, with peak memory), under Xvfb,
# alternating run by run; medians and ratios.
#   [RUNS=15] [PROFILE=1] bench/run_startup_bench.sh
# PROFILE=1 adds each program's instruction count (valgrind's callgrind): unlike times, it
# does not depend on the machine's load, so it shows what a change cut.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target startup_bench >/dev/null
BIN=$(cd build/bench/bin && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
bench/make_bench_home.sh "$BIN" "$WORK/home"

xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN/startup_bench" --runs "${RUNS:-15}" "$WORK/home"

if [ "${PROFILE:-0}" = 1 ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" bench/profile_startup.sh "$BIN" "$WORK/home"
fi
