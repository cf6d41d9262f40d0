#!/bin/sh
# The cost of reading a realistic home: seven nodes, twenty installed skills and twenty small
# backups, built with vantorctl itself in a temporary folder (never the real home).
#   [RUNS=20] [KEEP=1] bench/engine_home_bench.sh [BUILD_DIR]   (default build/bench, built first)
# Prints the mean wall time of `vantorctl status`, `vantorctl backups --json` and one switch
# next to a bare Qt Core program started the same way, and the fsync count of one switch
# against the files and folders it writes.
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
if [ "$BUILD" = build/bench ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target vantorctl bare_qt >/dev/null
fi
BIN=$(cd "$BUILD/bin" && pwd)
RUNS=${RUNS:-20}

WORK=$(mktemp -d)
# KEEP=1 keeps the home for further measurements and prints where it is.
if [ "${KEEP:-0}" = 1 ]; then
    echo "home kept in $WORK/home"
else
    trap 'rm -rf "$WORK"' EXIT
fi
export HOME="$WORK/home"
export XDG_DATA_HOME="$HOME/.local/share"
bench/make_bench_home.sh "$BIN" "$HOME"

# Mean wall milliseconds of RUNS runs of a command (after one warm-up run).
mean_ms() {
    "$@" >/dev/null 2>&1 || true
    start=$(date +%s%N)
    i=0
    while [ $i -lt "$RUNS" ]; do
        "$@" >/dev/null 2>&1 || true
        i=$((i + 1))
    done
    end=$(date +%s%N)
    echo $(((end - start) / RUNS / 1000000))
}
switch_pair() {
    "$BIN/vantorctl" switch tarn --yes && "$BIN/vantorctl" switch personal --yes
}

bare=$(mean_ms "$BIN/bare_qt")
status=$(mean_ms "$BIN/vantorctl" status)
backups=$(mean_ms "$BIN/vantorctl" backups --json)
RUNS=$(((RUNS + 1) / 2))
pair=$(mean_ms switch_pair)
echo "bare Qt Core program   ${bare} ms"
echo "vantorctl status       ${status} ms"
echo "vantorctl backups      ${backups} ms"
echo "one switch             $((pair / 2)) ms"

# What one switch syncs against what it writes (files renamed into place, folders created).
trace="$WORK/switch.trace"
strace -f -qq -y -o "$trace" -e trace=fsync,fdatasync,renameat,renameat2,rename,mkdir,mkdirat \
    "$BIN/vantorctl" switch tarn --yes >/dev/null
syncs=$(grep -cE '(fsync|fdatasync)\(' "$trace" || true)
files=$(grep -cE 'rename(at2?)?\(' "$trace" || true)
folders=$(grep -E 'mkdir(at)?\(' "$trace" | grep -vc 'EEXIST' || true)
# Written folders: those that received a renamed entry, and the new ones.
written=$( {
    grep -E 'renameat2?\(' "$trace" | sed -E 's/^[^,]*, "[^"]*", [0-9]+<([^>]*)>.*/\1/'
    grep -E '(^|[0-9] )rename\(' "$trace" | sed -E 's/^[^,]*, "([^"]*)\/[^/"]*".*/\1/'
    grep -E 'mkdir(at)?\(' "$trace" | grep -v EEXIST | sed -E 's/^[^"]*"([^"]*)".*/\1/'
} | sort -u | wc -l)
echo "one switch: $syncs fsync calls for $files written files and $written written folders" \
    "($folders of them new)"
