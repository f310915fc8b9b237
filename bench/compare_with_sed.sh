#!/usr/bin/env bash
# Times quillet-edit against sed and awk doing the same job on a file of
# 1,000,000 code-like lines (the lines bench_text.cpp makes), one hyperfine
# run per job, output to /dev/null:
#   line: "//" before every line        (--kind 1 --lines 1-1000000)
#   paired: "/*" ... "*/" around lines 1-100,000 (--kind 2 --lines 1-100000)
# Each tool's output is compared with quillet-edit's first, so the jobs are
# the same job. Usage: compare_with_sed.sh EDITOR RESULTS_DIR
set -euo pipefail

editor=$(readlink -f "$1")
results=$2
lines=1000000
paired_lines=100000
mkdir -p "$results"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/code.txt
# The stand-in store keeps its hive here: the default markers apply.
export QUILLET_REGISTRY=$work/hive/registry.reg
# sed and awk at their fastest: bytes, not multibyte characters.
export LC_ALL=C

awk -v lines="$lines" 'BEGIN {
  shape[0] = "    int value_%d = compute(value, %d);\n"
  shape[1] = "        if (count_%d > limit) return %d;\n"
  shape[2] = "        total += table[%d] * weight_%d;\n"
  shape[3] = "    // step %d: keep the result %d\n"
  for (n = 0; n < lines; n++) printf shape[n % 4], n % 1000, n % 97
}' >"$file"

awk_name=$(basename "$(readlink -f "$(command -v awk)")")
line_job=("$editor --kind 1 --lines 1-$lines $file"
          "sed 's|^|//|' $file"
          "awk '{print \"//\" \$0}' $file")
paired_job=("$editor --kind 2 --lines 1-$paired_lines $file"
            "sed '1s|^|/*|;${paired_lines}s|\$|*/|' $file"
            "awk 'NR==1{\$0=\"/*\" \$0} NR==$paired_lines{\$0=\$0 \"*/\"} {print}' $file")
names=(quillet-edit sed "awk ($awk_name)")

# The same job: every tool writes the same bytes.
same_output() {
  local job=$1; shift
  local commands=("$@")
  bash -c "${commands[0]}" >"$work/expected"
  for i in 1 2; do
    bash -c "${commands[$i]}" >"$work/actual"
    if ! cmp -s "$work/expected" "$work/actual"; then
      echo "compare_with_sed.sh: ${names[$i]} and quillet-edit differ on the $job job" >&2
      exit 1
    fi
  done
}

run_job() {
  local job=$1; shift
  same_output "$job" "$@"
  hyperfine --warmup 2 --shell=none --output=null \
    --export-json "$results/$job.json" --export-csv "$results/$job.csv" \
    -n "${names[0]}" "$1" -n "${names[1]}" "$2" -n "${names[2]}" "$3"
}

wc -lc "$file" | awk '{ printf "input: %d lines, %d bytes (%.1f bytes a line)\n", $1, $2, $2 / $1 }'
run_job line "${line_job[@]}"
run_job paired "${paired_job[@]}"
