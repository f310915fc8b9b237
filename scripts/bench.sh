#!/usr/bin/env bash
# The benchmarks in one command, from one run: builds the release preset,
# runs the Google benchmarks (bench/: the block walk, the entry points, the
# terminal editor's open, F11 and undo on a large file), times quillet-edit
# against sed, mawk and cat on 1,000,000 and 10,000,000 lines, beside a
# program that writes the same output with no plug-in or model
# (bench/compare_tools.sh, bench/insert_floor.cpp), an arrow key on a 5 MB line (bench/arrow_key.sh),
# bracketed pastes and typing at the end of a long line (bench/paste.sh)
# and prints a summary. Everything measured is kept in
# build/release/bench-results/. Figures move with other work on the
# machine: compare figures of one run only. Extra arguments go to the Google
# benchmark program, e.g. --benchmark_filter=Interactive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench

build=build/release
results=$build/bench-results
cmake --preset release
# Only what is measured; `cmake --build --preset release` builds the tests too.
cmake --build --preset release -j "$(nproc)" --target quillet_bench quillet quillet-edit quillet_insert_floor
rm -rf "$results"
mkdir -p "$results"

"$build/quillet_bench" --benchmark_out="$results/benchmarks.json" \
  --benchmark_out_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 "$@"
FLOOR=$build/quillet_insert_floor bash bench/compare_tools.sh "$build/quillet-edit" "$results"
bash bench/arrow_key.sh "$build/quillet-edit" "$results"
bash bench/paste.sh "$build/quillet-edit" "$results"

echo
bash bench/summarize.sh "$results" | tee "$results/summary.txt"
