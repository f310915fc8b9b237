#!/usr/bin/env bash
# Trials of quillet-edit's in-place edit, as a user would meet them, in a
# scratch folder of its own:
#   kills      -i on a large file killed with SIGKILL at moments spread over
#              the edit; after each, the file must hold the old or the new
#              text byte for byte, and any file left beside it must be whole
#   concurrent several -i of one line at once on one file, in rounds; every
#              edit must survive
#   renamer    -i runs while another program renames new versions over the
#              file in a loop; that program checks after each version that
#              the name still holds it (commented or not), never an older
#              one; an older one seen is looked at again 10 ms later: still
#              there, the version was overwritten; gone, it was seen only
#              while an edit exchanged it back
#   rewriter   -i runs while another program truncates and rewrites the file
#              in 64 KiB chunks; whenever our edit's version is under the
#              name (its first line commented) it must be one whole version
#   appender   -i runs while another program appends a line every 0.5 ms;
#              every line appended must be in the file at the end
#
#   scripts/file-trials.sh [--binary PATH] [--kills N] [--megabytes N]
#                          [--rounds N] [--editors N] [--racing N]
#
# The default binary is the release build (cmake --preset release). Prints
# one line per trial and exits non-zero when any trial lost or mixed text.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/release/quillet-edit
kills=1000
megabytes=50
rounds=20
editors=32
racing=200
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --kills) kills="$2"; shift 2 ;;
    --megabytes) megabytes="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --editors) editors="$2"; shift 2 ;;
    --racing) racing="$2"; shift 2 ;;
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
lost=0 edits_lost=0 before=0
for ((r = 1; r <= rounds; r++)); do
  pids=()
  for ((e = 0; e < editors; e++)); do
    "$binary" --kind 1 --lines 1 -i "$scratch/work/shared" 2>/dev/null & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  marks=$(head -n 1 "$scratch/work/shared" | tr -cd / | wc -c)
  [ $((marks - before)) -eq $((2 * editors)) ] || lost=$((lost + 1))
  edits_lost=$((edits_lost + editors - (marks - before) / 2))
  before=$marks
done
echo "concurrent: $rounds rounds of $editors editors on 5 MB: $((rounds - lost)) rounds with every edit kept, $lost with edits lost ($edits_lost of $((editors * rounds)) edits lost)"

fresh_work() { rm -rf "$scratch/work"; mkdir "$scratch/work"; }

# Runs $racing -i of line 1 of TARGET while the function WRITER runs in the
# background, until it sees $scratch/stop; after each edit that exits 0 the
# function AFTER_OK (if given) runs with the writer's process id. Sets ok and
# failed (counts of exit 0 and exit 2) and reasons (the distinct messages of
# the failures).
race_edits() {
  local target=$1 writer=$2 after_ok=${3:-} n writer_pid
  ok=0 failed=0
  : >"$scratch/race-errors"
  "$writer" &
  writer_pid=$!
  for ((n = 0; n < racing; n++)); do
    if "$binary" --kind 1 --lines 1 -i "$target" 2>>"$scratch/race-errors"; then
      ok=$((ok + 1))
      [ -z "$after_ok" ] || "$after_ok" "$writer_pid"
    else failed=$((failed + 1)); fi
  done
  touch "$scratch/stop"; wait "$writer_pid"; rm -f "$scratch/stop"
  reasons=$(sed "s|^quillet-edit: ||; s|$scratch/work/||g; s/[0-9]\+/N/g" "$scratch/race-errors" | sort | uniq -c | sed 's/^ *//' | paste -sd ';' -)
}

# Renamer
rename_versions() {
  local k now overwritten=0 glimpsed=0
  for ((k = 1; ; k++)); do
    [ -e "$scratch/stop" ] && break
    echo "W$k" >"$scratch/work/.next"
    mv -f "$scratch/work/.next" "$scratch/work/f"
    now=$(head -n 1 "$scratch/work/f")
    if [ "$now" != "W$k" ] && [ "$now" != "//W$k" ]; then
      sleep 0.01
      now=$(head -n 1 "$scratch/work/f")
      if [ "$now" != "W$k" ] && [ "$now" != "//W$k" ]; then overwritten=$((overwritten + 1)); else glimpsed=$((glimpsed + 1)); fi
    fi
  done
  echo "$k $overwritten $glimpsed" >"$scratch/renamer"
}
fresh_work
echo W0 >"$scratch/work/f"
start=$(date +%s%N)
race_edits "$scratch/work/f" rename_versions
read -r versions overwritten glimpsed <"$scratch/renamer"
echo "renamer: $racing -i in $(( ($(date +%s%N) - start) / 1000000 )) ms against $versions renamed versions: $ok exit 0, $failed exit 2 (${reasons:-none}); versions overwritten: $overwritten; an older version seen while exchanged back: $glimpsed"
renamer_lost=$overwritten

# Rewriter: versions of exactly 256 KiB, 16,384 lines "V<k> <i>" of 16
# bytes, rewritten in place in four 64 KiB chunks through one descriptor per
# version.
version() { awk -v k="$1" 'BEGIN { for (i = 1; i <= 16384; i++) printf "V%04d %09d\n", k % 10000, i }'; }
whole() {  # one version, line 1 commented: 0
  awk 'NR == 1 { if (substr($0, 1, 2) != "//") exit 1; $0 = substr($0, 3); k = $1 }
       { if ($1 != k || $2 + 0 != NR) exit 1 } END { if (NR != 16384) exit 1 }' "$1"
}
rewrite_versions() {
  local k c
  for ((k = 1; ; k++)); do
    [ -e "$scratch/stop" ] && break
    version "$k" >"$scratch/next"
    exec 3>"$scratch/work/f"
    for c in 0 1 2 3; do dd if="$scratch/next" bs=65536 skip=$c count=1 status=none >&3; sleep 0.001; done
    exec 3>&-
  done
  echo "$k" >"$scratch/rewriter"
}
# Only our edits comment line 1: such a file must be one whole version.
check_published() {
  kill -STOP "$1" 2>/dev/null || true
  cp "$scratch/work/f" "$scratch/seen"
  kill -CONT "$1" 2>/dev/null || true
  if [ "$(head -c 2 "$scratch/seen")" = "//" ] && ! whole "$scratch/seen"; then cut=$((cut + 1)); fi
}
fresh_work
version 0 >"$scratch/work/f"
cut=0
race_edits "$scratch/work/f" rewrite_versions check_published
echo "rewriter: $racing -i against $(cat "$scratch/rewriter") versions rewritten in place: $ok exit 0, $failed exit 2 (${reasons:-none}); published cut: $cut"

# Appender: one line every 0.5 ms, by name (open, append, close).
append_lines() {
  local a
  for ((a = 1; ; a++)); do
    [ -e "$scratch/stop" ] && break
    echo "A$a" >>"$scratch/work/f"
    sleep 0.0005
  done
  echo "$((a - 1))" >"$scratch/appender"
}
fresh_work
seq 1 1000 | sed 's/^/line /' >"$scratch/work/f"
race_edits "$scratch/work/f" append_lines
appended=$(cat "$scratch/appender")
present=$(grep -c '^\(//\)*A[0-9]*$' "$scratch/work/f" || true)
echo "appender: $racing -i against $appended lines appended: $ok exit 0, $failed exit 2 (${reasons:-none}); lines lost: $((appended - present))"

[ $mixed -eq 0 ] && [ $partial_left -eq 0 ] && [ $lost -eq 0 ] && [ "$renamer_lost" -eq 0 ] && [ "$cut" -eq 0 ] &&
  [ $((appended - present)) -eq 0 ]
