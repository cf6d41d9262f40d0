#!/bin/sh
# Builds the optimised variant and times the config.toml composition of a switch.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target config_composition_bench
build/bench/bin/config_composition_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
