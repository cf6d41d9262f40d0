#!/bin/sh
# Runs the whole fault-injection loops: every changing vantorctl command with its Nth system call
# failing (EIO once; a full disk from N on) or killed, for N = 1, 2, 3, … until a run no longer
# reaches the fault, and the race tests. CI runs the same loops with N capped.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset test
cmake --build --preset test --target fault_loop_tests
VANTOR_FAULT_LOOP_LIMIT=0 ctest --preset test --label-regex fault_injection --timeout 7200 "$@"
