#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`) and runs them side by side, as many
# at once as the machine has cores, each from its seed corpus in
# fuzz/corpus/<target>/ (if any). The targets are the sources in fuzz/ that
# define LLVMFuzzerTestOneInput, each built as the program of the same name.
# A corpus is copied to a scratch folder first, so that what a run adds never
# lands in the tree.
#
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--max-wall N] [--target NAME]... [--keep]
#
# --seconds N   run time of each target (default 30)
# --jobs N      targets running at once (default: nproc)
# --max-wall N  longest wall time of the runs (default 900 s): when the
#               targets cannot all have --seconds within it on these cores,
#               each gets an equal share of it instead, and a line says so
# --target NAME run only this target (may be given more than once)
# --keep        keep the scratch folder (grown corpus, logs) afterwards
#
# Prints one line per target, in name order; exits non-zero when any target
# crashed, hung, broke one of its expectations or was not built. A failing
# input is copied to build/fuzz-findings/<target>/ so that it survives the
# scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
jobs=$(nproc)
max_wall=900
keep=0
targets=()
number() { [[ $2 =~ ^[0-9]+$ ]] && [ "$2" -gt 0 ] || { echo "fuzz.sh: $1 needs a positive number" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds|--jobs|--max-wall|--target)
      [ $# -ge 2 ] || { echo "fuzz.sh: $1 needs a value" >&2; exit 2; } ;;&
    --seconds) number "$1" "$2"; seconds=$2; shift 2 ;;
    --jobs) number "$1" "$2"; jobs=$2; shift 2 ;;
    --max-wall) number "$1" "$2"; max_wall=$2; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "fuzz.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

if [ ${#targets[@]} -eq 0 ]; then
  while IFS= read -r source; do targets+=("$(basename "$source" .cpp)"); done \
    < <(grep -l 'LLVMFuzzerTestOneInput' fuzz/*.cpp | sort)
  [ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no source in fuzz/ defines LLVMFuzzerTestOneInput" >&2; exit 1; }
fi
[ "$jobs" -le ${#targets[@]} ] || jobs=${#targets[@]}

rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
if [ $((rounds * seconds)) -gt "$max_wall" ]; then
  seconds=$((max_wall / rounds))
  [ "$seconds" -gt 0 ] || seconds=1
  echo "fuzz.sh: ${#targets[@]} targets on $jobs at once do not fit $max_wall s: $seconds s each"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-fuzz.XXXXXX")
if [ $keep -eq 0 ]; then trap 'rm -rf "$scratch"' EXIT; fi

# fuzz_one TARGET: runs it, leaves its one-line result in its work folder.
fuzz_one() {
  local target=$1 work="$scratch/$1"
  local binary="build/fuzz/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ ! -x "$binary" ]; then echo "$target: FAILED: not built" >"$work/result"; return; fi
  if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$work/corpus/"; fi
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$work/artifacts/")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

  local status=0
  timeout $((seconds + 120)) "$binary" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  runs=${runs:-?}
  if [ $status -eq 0 ]; then
    echo "$target: ok, $runs executions in ${seconds} s, corpus $(ls "$work/corpus" | wc -l) inputs" >"$work/result"
    return
  fi
  local findings="build/fuzz-findings/$target" reason
  mkdir -p "$findings"
  cp "$work"/artifacts/* "$findings/" 2>/dev/null || true
  cp "$work/log" "$findings/log" 2>/dev/null || true
  reason=$(grep -m 1 -E 'expectation failed|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|SUMMARY' "$work/log" || echo "exit status $status")
  echo "$target: FAILED after $runs executions: $reason (input and log in $findings/)" >"$work/result"
}

echo "fuzz.sh: ${#targets[@]} targets, $jobs at once, $seconds s each"
running=0
for target in "${targets[@]}"; do
  if [ $running -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  result=$(cat "$scratch/$target/result" 2>/dev/null || echo "$target: FAILED: the run left no result")
  echo "$result"
  [[ $result == "$target: ok,"* ]] || failed=1
done

[ $keep -eq 1 ] && echo "scratch folder kept: $scratch"
exit $failed
