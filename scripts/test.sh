#!/bin/sh
# Sets up a fresh Debian 12 machine, builds every target and runs every test: once in the debug
# build (with the layers' include rules, the bounded fault-injection loops and the fuzz corpus
# replay), then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the LD_PRELOAD fault loops, which need
# the plain C library under the program, without the end-to-end test against the real Codex
# CLI and without the tests of the real programs in a desktop session of their own, which the
# debug build has run). ThreadSanitizer is left out: Debian's Qt is not built for
# it. Last it builds the Debian package from the release configuration, installs it, tries it and
# removes it again.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
cmake --preset test
cmake --build --preset test
ctest --preset test
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize --label-exclude 'fault_injection|codex_cli|desktop_session'
deb=$(scripts/package.sh | tail -n 1)
scripts/package-check.sh "$deb"
