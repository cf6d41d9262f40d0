#!/bin/sh
# Sets up a fresh Debian 12 machine, builds Vantor and runs its main job.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/vantorctl status
