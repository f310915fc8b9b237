#!/usr/bin/env bash
# The benchmarks in one command: builds the release preset, runs the Google
# benchmarks (bench/), times quillet-edit against sed and awk
# (bench/compare_with_sed.sh) and prints a summary. Everything measured is
# kept in build/release/bench-results/. Each Google benchmark runs three
# times and the summary takes the medians, as do the hyperfine ratios: other
# work on the machine moves single runs a lot. Extra arguments go to the
# Google benchmark program, e.g. --benchmark_filter=Walk/Arithmetic.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench

build=build/release
results=$build/bench-results
cmake --preset release
# Only what is measured; `cmake --build --preset release` builds the tests too.
cmake --build --preset release -j "$(nproc)" --target quillet_bench quillet quillet-edit
mkdir -p "$results"

"$build/quillet_bench" --benchmark_out="$results/benchmarks.json" \
  --benchmark_out_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 "$@"
bash bench/compare_with_sed.sh "$build/quillet-edit" "$results"

echo
bash bench/summarize.sh "$results" | tee "$results/summary.txt"
