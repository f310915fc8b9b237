#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`) and runs each for a while, starting
# from its seed corpus in fuzz/corpus/<target>/. The corpus is copied to a
# scratch folder first, so that what a run adds never lands in the tree.
#
#   scripts/fuzz.sh [--seconds N] [--target NAME]... [--keep]
#
# --seconds N   run time of each target (default 30)
# --target NAME run only this target (may be given more than once)
# --keep        keep the scratch folder (grown corpus, logs) afterwards
#
# Prints one line per target; exits non-zero when any target crashed, hung
# or broke one of its expectations. A failing input is copied to
# build/fuzz-findings/<target>/ so that it survives the scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
keep=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "fuzz.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "fuzz.sh: --seconds needs a positive number" >&2; exit 2; }

if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-fuzz.XXXXXX")
if [ $keep -eq 0 ]; then trap 'rm -rf "$scratch"' EXIT; fi

failed=0
for target in "${targets[@]}"; do
  binary="build/fuzz/$target"
  [ -x "$binary" ] || { echo "$target: not built"; failed=1; continue; }
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -r "fuzz/corpus/$target/." "$work/corpus/" 2>/dev/null || true
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$work/artifacts/")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

  status=0
  timeout $((seconds + 120)) "$binary" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  runs=${runs:-?}
  if [ $status -eq 0 ]; then
    echo "$target: ok, $runs executions in ${seconds} s, corpus $(ls "$work/corpus" | wc -l) inputs"
  else
    failed=1
    findings="build/fuzz-findings/$target"
    mkdir -p "$findings"
    cp "$work"/artifacts/* "$findings/" 2>/dev/null || true
    cp "$work/log" "$findings/log"
    reason=$(grep -m 1 -E 'expectation failed|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|SUMMARY' "$work/log" || echo "exit status $status")
    echo "$target: FAILED after $runs executions: $reason (input and log in $findings/)"
  fi
done

[ $keep -eq 1 ] && echo "scratch folder kept: $scratch"
exit $failed
