#!/bin/sh
# Instruction counts (valgrind's callgrind) of one run of each start-up program on HOME_DIR:
# the bare programs, vantorctl's reading commands and the vantor window to its first frame.
# Needs a display for the windows (bench/run_startup_bench.sh runs it under Xvfb).
#   bench/profile_startup.sh BIN_DIR HOME_DIR
set -eu
BIN=$1
HOME_DIR=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
instructions() {
    env HOME="$HOME_DIR" VANTOR_EXIT_AFTER_FIRST_PAINT=1 VANTOR_APPEARANCE=light \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
    awk '/^summary:/ {print $2}' "$out"
}
echo "Instructions (callgrind, one run):"
for command in "bare_qt" "vantorctl status" "vantorctl backups --json" "vantorctl current" \
    "bare_window" "vantor"; do
    # shellcheck disable=SC2086
    printf '  %-26s %14s\n' "$command" "$(instructions $BIN/$command)"
done
