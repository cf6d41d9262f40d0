#!/bin/sh
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS
# TARGET is one of the names in tests/fuzz/CMakeLists.txt (config, receipt, multipart, ...).
# Builds the clang variant in build/fuzz; new inputs go to build/fuzz/corpus/TARGET, the seed
# corpus in tests/fuzz/corpus/TARGET is read but never changed. A finding is written to
# build/fuzz/findings/TARGET-crash-… and ends the run with a non-zero status.
set -eu
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"
mkdir -p "build/fuzz/corpus/$target" build/fuzz/findings
exec "build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$target-" "build/fuzz/corpus/$target" \
    "tests/fuzz/corpus/$target"
