#!/bin/sh
# The history index on a generated Codex history of about 1 GB (bench/make_history), in one run,
# as figures:
#   1. indexing from nothing against `cat` of the same files to /dev/null (warm page cache),
#      alternating, medians and the ratio;
#   2. `vantorctl usage --json` with nothing changed since its last run against bare Qt Core,
#      alternating, medians and the ratio;
#   3. one turn appended to one conversation: the bytes the next reading reads, and the
#      instruction counts (callgrind) of `vantorctl usage --json` after it against the run with
#      nothing changed;
#   4. the window's peak memory with the quota tab open, with the history against without
#      (under Xvfb).
#   [RUNS=7] [WINDOW_RUNS=5] [CONVERSATIONS=3000] [SEED=1] [KEEP=1] [SHOT=FILE.png]
#       bench/run_history_bench.sh
# Both homes (seven nodes, from bench/make_bench_home.sh) live in a temporary folder below /tmp,
# removed at the end unless KEEP=1. SHOT saves the screen of a window run with the history, to
# see the tab it measured.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target make_history history_bench usage_window_bench >/dev/null
BIN=$(cd build/bench/bin && pwd)
RUNS=${RUNS:-7}
SEED=${SEED:-1}
WORK=$(mktemp -d /tmp/vantor-history-bench.XXXXXX)
if [ "${KEEP:-0}" = 1 ]; then
    echo "homes kept in $WORK"
else
    trap 'rm -rf "$WORK"' EXIT
fi

# Two homes with the same nodes, one without Codex history and one with; the history's node
# conversations use these nodes' provider ids.
bench/make_bench_home.sh "$BIN" "$WORK/empty" >/dev/null
cp -a "$WORK/empty" "$WORK/home"
HOME_DIR=$WORK/home
providers=
for node in "$HOME_DIR"/.vantor/profiles/node-*; do
    providers=${providers:+$providers,}$(basename "$node")
done
printf 'history: '
"$BIN/make_history" "$HOME_DIR" --conversations "${CONVERSATIONS:-3000}" --seed "$SEED" \
    --providers "$providers"
echo

"$BIN/history_bench" index --runs "$RUNS" "$HOME_DIR" "$WORK"
echo
"$BIN/history_bench" unchanged --runs "$RUNS" "$HOME_DIR"
echo

# Instructions of one run of a program on the home with the history.
out=$WORK/callgrind.out
instructions() {
    env HOME="$HOME_DIR" XDG_CACHE_HOME="$HOME_DIR/.cache" \
        valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
    awk '/^summary:/ {print $2}' "$out"
}
CACHE=$HOME_DIR/.cache/vantor
echo "One turn appended to one conversation:"
printf '  nothing changed: '
"$BIN/history_bench" read "$HOME_DIR" "$CACHE" | sed -n 2p | sed 's/^ *//'
bare=$(instructions "$BIN/bare_qt")
unchanged=$(instructions "$BIN/vantorctl" usage --json)
appended=$("$BIN/make_history" "$HOME_DIR" --append-turn --seed "$SEED")
echo "  appended ${appended##* } bytes to $(basename "${appended% *}")"
# The reading after the append, on a copy of the cache as it stood before it, so that
# vantorctl below still finds that cache.
cp -a "$CACHE" "$WORK/cache-before-append"
printf '  after the append: '
"$BIN/history_bench" read "$HOME_DIR" "$WORK/cache-before-append" | sed -n 2p | sed 's/^ *//'
appended=$(instructions "$BIN/vantorctl" usage --json)
echo "  instructions (callgrind, one run):"
printf '    %-40s %14s\n' "bare Qt Core" "$bare" \
    "vantorctl usage --json, nothing changed" "$unchanged" \
    "vantorctl usage --json, after the append" "$appended"
echo "    ratio after the append / nothing changed: $(echo "$appended $unchanged" |
    awk '{printf "%.3f", $1 / $2}')"
echo

xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN/usage_window_bench" --runs "${WINDOW_RUNS:-5}" \
    ${SHOT:+--shot "$SHOT"} "$WORK/empty" "$HOME_DIR"
