#!/usr/bin/env bash
# Times quillet-edit against sed, mawk and cat doing the same job on files of
# code-like lines (about 40 bytes a line), output to a file in memory-backed
# storage, with each program's peak RSS:
#   line:    "//" before every line            (--kind 1 --lines 1-N)
#   paired:  "/*" before line 1, "*/" after N   (--kind 2 --lines 1-N)
#   column:  a pair on every line, columns 5-8  (--kind 2 --column 1:5-N:9)
#   oneline: "//" before line 5 only            (--kind 1 --lines 5-5)
# cat copies the file: the floor for a program that reads and writes it.
# Then each size is edited in place once (the line job with -i, against
# sed -i), for the time and the peak RSS of an in-place edit. The time of
# `true` run the same way (job "start") is what each time holds of
# starting the timer and the shell.
# With FLOOR given (bench/insert_floor.cpp), the line and column jobs also
# time a program that writes their output with no plug-in and no model:
# what the machine allows any host.
# The programs run in turn, round after round (alternating, so that a slow
# spell of the machine falls on all of them), and the medians are kept.
# Each tool's output is compared with quillet-edit's first.
#
# Usage: [FLOOR=quillet_insert_floor] compare_tools.sh EDITOR RESULTS_DIR [LINES...]
#        (default 1000000 10000000)
# Writes RESULTS_DIR/tools.csv: job,lines,bytes,tool,median_s,rss_kb,runs
set -euo pipefail

editor=$(readlink -f "$1")
floor=${FLOOR:+$(readlink -f "$FLOOR")}
results=$2
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
mkdir -p "$results"

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/quillet-tools.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QUILLET_REGISTRY=$work/registry.reg
# sed and mawk at their fastest: bytes, not multibyte characters.
export LC_ALL=C
csv=$results/tools.csv
echo "job,lines,bytes,tool,median_s,rss_kb,runs" >"$csv"

make_text() {
  mawk -v lines="$1" 'BEGIN {
    shape[0] = "    int value_%d = compute(value, %d);\n"
    shape[1] = "        if (count_%d > limit) return %d;\n"
    shape[2] = "        total += table[%d] * weight_%d;\n"
    shape[3] = "    // step %d: keep the result %d\n"
    for (n = 0; n < lines; n++) printf shape[n % 4], n % 1000, n % 97
  }' >"$2"
}

# Runs `command` once with its output in $work/out; prints "seconds rss_kb".
run_once() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/rss" bash -c "$1" >"$work/out"
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }') $(tail -n 1 "$work/rss")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_job() {
  local job=$1 lines=$2 file=$3 runs=$4
  shift 4
  local names=(quillet-edit sed mawk cat floor)
  local commands=("$@")
  local tools=${#commands[@]}
  bash -c "${commands[0]}" >"$work/expected"
  for ((i = 1; i < tools; i++)); do
    [ "${names[$i]}" = cat ] && continue
    bash -c "${commands[$i]}" >"$work/actual"
    if ! cmp -s "$work/expected" "$work/actual"; then
      echo "compare_tools.sh: ${names[$i]} and quillet-edit differ on the $job job" >&2
      exit 1
    fi
  done
  local bytes
  bytes=$(stat -c %s "$file")
  for ((i = 0; i < tools; i++)); do : >"$work/times.$i"; : >"$work/rss.$i"; done
  for ((r = 0; r < runs; r++)); do
    for ((i = 0; i < tools; i++)); do
      read -r seconds rss < <(run_once "${commands[$i]}")
      echo "$seconds" >>"$work/times.$i"
      echo "$rss" >>"$work/rss.$i"
    done
  done
  for ((i = 0; i < tools; i++)); do
    echo "$job,$lines,$bytes,${names[$i]},$(median <"$work/times.$i"),$(median <"$work/rss.$i"),$runs" >>"$csv"
  done
}

for lines in "${sizes[@]}"; do
  file=$work/code-$lines.txt
  make_text "$lines" "$file"
  # Fewer rounds on the larger file: each takes seconds.
  runs=$((lines >= 5000000 ? 5 : 11))
  echo "$lines lines, $(stat -c %s "$file") bytes, $runs rounds" >&2
  # What every time holds besides the program: starting /usr/bin/time and
  # bash, measured as `true` run the same way.
  : >"$work/times.start"
  for ((r = 0; r < 11; r++)); do
    read -r seconds rss < <(run_once true)
    echo "$seconds" >>"$work/times.start"
  done
  echo "start,$lines,0,true,$(median <"$work/times.start"),0,11" >>"$csv"
  run_job line "$lines" "$file" "$runs" \
    "$editor --kind 1 --lines 1-$lines $file" \
    "sed 's|^|//|' $file" \
    "mawk '{ print \"//\" \$0 }' $file" \
    "cat $file" \
    ${floor:+"$floor line $file"}
  run_job paired "$lines" "$file" "$runs" \
    "$editor --kind 2 --lines 1-$lines $file" \
    "sed '1s|^|/*|;\$s|\$|*/|' $file" \
    "mawk 'NR == 1 { \$0 = \"/*\" \$0 } NR == $lines { \$0 = \$0 \"*/\" } { print }' $file" \
    "cat $file"
  run_job column "$lines" "$file" "$runs" \
    "$editor --kind 2 --column 1:5-$lines:9 $file" \
    "sed 's|^\(....\)\(....\)|\1/*\2*/|' $file" \
    "mawk '{ print substr(\$0, 1, 4) \"/*\" substr(\$0, 5, 4) \"*/\" substr(\$0, 9) }' $file" \
    "cat $file" \
    ${floor:+"$floor column $file"}
  run_job oneline "$lines" "$file" "$runs" \
    "$editor --kind 1 --lines 5-5 $file" \
    "sed '5s|^|//|' $file" \
    "mawk 'NR == 5 { \$0 = \"//\" \$0 } { print }' $file" \
    "cat $file"
  # In place: a fresh copy for each program, the same job on it.
  for tool in quillet-edit sed; do
    cp "$file" "$work/inplace.txt"
    if [ $tool = sed ]; then
      command="sed -i 's|^|//|' $work/inplace.txt"
    else
      command="$editor --kind 1 --lines 1-$lines -i $work/inplace.txt"
    fi
    read -r seconds rss < <(run_once "$command")
    echo "inplace,$lines,$(stat -c %s "$file"),$tool,$seconds,$rss,1" >>"$csv"
  done
  rm -f "$file" "$work/inplace.txt"
done
