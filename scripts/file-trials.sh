#!/usr/bin/env bash
# Trials of quillet-edit's in-place edit, as a user would meet them, in a
# scratch folder of its own:
#   kills      -i on a large file killed with SIGKILL at moments spread over
#              the edit; after each, the file must hold the old or the new
#              text byte for byte, and any file left beside it must be whole
#   concurrent several -i of one line at once on one file, in rounds; every
#              edit must survive
#
#   scripts/file-trials.sh [--binary PATH] [--kills N] [--megabytes N]
#                          [--rounds N] [--editors N]
#
# The default binary is the release build (cmake --preset release). Prints
# one line per trial and exits non-zero when any trial lost or mixed text.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/release/quillet-edit
kills=1000
megabytes=50
rounds=20
editors=8
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --kills) kills="$2"; shift 2 ;;
    --megabytes) megabytes="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --editors) editors="$2"; shift 2 ;;
    *) echo "file-trials.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "file-trials.sh: $binary is not built" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-trials.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export QUILLET_REGISTRY="$scratch/registry.reg" QUILLET_PLUGIN=
mkdir "$scratch/work"

lines() { awk -v bytes="$1" 'BEGIN { for (i = 0; n < bytes; i++) { s = "line " i " of the trial text"; print s; n += length(s) + 1 } }'; }

# Kills
lines $((megabytes << 20)) >"$scratch/old"
# The kills are spread over the quickest of three edits.
edit_ns=0
for ((t = 0; t < 3; t++)); do
  cp "$scratch/old" "$scratch/work/file"
  start=$(date +%s%N)
  "$binary" --kind 1 -i "$scratch/work/file"
  took=$(( $(date +%s%N) - start ))
  if [ $edit_ns -eq 0 ] || [ $took -lt $edit_ns ]; then edit_ns=$took; fi
done
mv "$scratch/work/file" "$scratch/new"
new_size=$(stat -c %s "$scratch/new")

old=0 new=0 mixed=0 whole_left=0 partial_left=0 running=0
for ((k = 0; k < kills; k++)); do
  cp "$scratch/old" "$scratch/work/file"
  delay_ns=$(( edit_ns * (RANDOM % 1100) / 1000 ))
  "$binary" --kind 1 -i "$scratch/work/file" &
  pid=$!
  sleep "$(printf '0.%09d' "$delay_ns")"
  state=$(cut -d ' ' -f 3 "/proc/$pid/stat" 2>/dev/null || echo gone)
  kill -9 "$pid" 2>/dev/null || true
  [ "$state" = gone ] || [ "$state" = Z ] || running=$((running + 1))
  wait "$pid" 2>/dev/null || true
  if cmp -s "$scratch/work/file" "$scratch/old"; then old=$((old + 1))
  elif cmp -s "$scratch/work/file" "$scratch/new"; then new=$((new + 1))
  else mixed=$((mixed + 1)); fi
  for left in "$scratch/work"/.[!.]* "$scratch/work"/*; do
    [ -e "$left" ] && [ "$left" != "$scratch/work/file" ] || continue
    if [ "$(stat -c %s "$left")" -eq "$new_size" ]; then whole_left=$((whole_left + 1)); else partial_left=$((partial_left + 1)); fi
    rm -f "$left"
  done
done
echo "kills: $kills on ${megabytes} MB (one edit $((edit_ns / 1000000)) ms), $running while it ran: old text $old, new text $new, other $mixed; files left: $whole_left whole, $partial_left partial"

# Concurrent edits
lines $((5 << 20)) >"$scratch/work/shared"
lost=0
for ((r = 1; r <= rounds; r++)); do
  pids=()
  for ((e = 0; e < editors; e++)); do
    "$binary" --kind 1 --lines 1 -i "$scratch/work/shared" & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  marks=$(head -c $((2 * editors * r + 1)) "$scratch/work/shared" | tr -cd / | wc -c)
  [ "$marks" -eq $((2 * editors * r)) ] || lost=$((lost + 1))
done
echo "concurrent: $rounds rounds of $editors editors on 5 MB: $((rounds - lost)) rounds with every edit kept, $lost with edits lost"

[ $mixed -eq 0 ] && [ $partial_left -eq 0 ] && [ $lost -eq 0 ]
