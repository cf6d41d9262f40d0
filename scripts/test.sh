#!/bin/sh
# Sets up a fresh Debian 12 machine, builds every target and runs every test, then builds the
# Debian package from the release configuration, installs it, tries it and removes it again.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-boundaries.sh
scripts/check-format.sh
cmake --preset test
cmake --build --preset test
ctest --preset test
deb=$(scripts/package.sh | tail -n 1)
scripts/package-check.sh "$deb"
