#!/bin/sh
# Runs the inventory benchmark next to OpenSSL's own single-core SHA-256 figure, in one run.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target inventory_bench
echo "== openssl speed -evp sha256 (single core) =="
openssl speed -evp sha256 -seconds 3 2>/dev/null | tail -2
echo "== inventory over the backup store =="
build/bench/bin/inventory_bench
