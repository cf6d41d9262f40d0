#!/bin/sh
# Watches a tray program at rest: starts it in a private desktop session (temporary folders, a
# session bus with a tray watcher, Xvfb), waits until its tray item registered, then records its
# poll and ppoll calls with strace for SECONDS (30 by default) and reports those with a finite
# timeout (not -1 or NULL): each is a wake-up that a program at rest should not need.
#
#   bench/run_idle_poll_check.sh [SECONDS [COMMAND [ARGUMENT...]]]
#
# The command is `vantor --tray` of the optimised build by default. strace attaches to the
# running program; where the kernel lets only ancestors trace (Yama ptrace_scope 1 or more,
# without root) the program runs under strace from its start instead, and only the calls after
# its registration count. TRACE_FROM_START=1 chooses that way anywhere.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
if [ "$#" -gt 0 ]; then
    shift
fi
cmake --preset bench >/dev/null
if [ "$#" -eq 0 ]; then
    cmake --build --preset bench --target tray_session vantor >&2
    set -- build/bench/bin/vantor --tray
else
    cmake --build --preset bench --target tray_session >&2
fi

from_start=${TRACE_FROM_START:-0}
scope=$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0)
if [ "$scope" -ge 3 ] || { [ "$scope" -ge 1 ] && [ "$(id -u)" -ne 0 ]; }; then
    from_start=1
fi

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/hold"
trace="$work/trace"
if [ "$from_start" = 1 ]; then
    build/bench/bin/tray_session strace -f -ttt -e trace=poll,ppoll -o "$trace" "$@" \
        <"$work/hold" >"$work/session" &
else
    build/bench/bin/tray_session "$@" <"$work/hold" >"$work/session" &
fi
session=$!
exec 3>"$work/hold"  # the session lasts while this stays open

waited=0
until grep -q '^registered ' "$work/session"; do
    if ! kill -0 "$session" 2>/dev/null || [ "$waited" -ge 600 ]; then
        echo "the program did not register a tray item" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
set -- $(grep '^registered ' "$work/session")
registered_at=$2
pid=$3
echo "registered; pid $pid; watching its poll calls for $seconds s" >&2

if [ "$from_start" = 1 ]; then
    sleep "$seconds"
else
    status=0
    timeout -s INT "$seconds" strace -f -ttt -e trace=poll,ppoll -o "$trace" -p "$pid" \
        2>"$work/strace.err" || status=$?
    if [ "$status" -ne 124 ]; then  # not ended by the timeout: it could not attach
        cat "$work/strace.err" >&2
        echo "strace could not watch the program; try TRACE_FROM_START=1" >&2
        exit 1
    fi
fi
exec 3>&-
wait "$session" || true

# Lines: PID TIME CALL. A call that another thread interrupts is split into "<unfinished ...>"
# and "<... resumed>"; its arguments, the timeout among them, are on the first line.
awk -v since="$registered_at" -v from_start="$from_start" '
    $3 ~ /^p?poll\(/ {
        if (from_start == 1 && $2 < since) next
        total++
        if ($3 ~ /^ppoll/) finite = $0 !~ /\], [0-9]+, NULL/
        else finite = $0 !~ /\], [0-9]+, -1[ )]/
        if (finite) shown[++count] = $0
    }
    END {
        printf "%d poll/ppoll calls, %d with a finite timeout\n", total, count
        for (i = 1; i <= count; i++) print "  " shown[i]
    }' "$trace"
