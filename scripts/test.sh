#!/bin/sh
# Sets up a fresh Debian 12 machine, builds every target and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-boundaries.sh
scripts/check-format.sh
cmake --preset test
cmake --build --preset test
ctest --preset test
