#!/usr/bin/env bash
# The cost of one arrow key in the terminal editor (quillet-edit in tmux),
# on a line of 5,000,000 characters and on one of 100: End, then Left keys,
# timed from sending them until the status line shows where the cursor went.
# Usage: arrow_key.sh EDITOR RESULTS_DIR; writes RESULTS_DIR/arrow_key.txt.
set -euo pipefail

editor=$(readlink -f "$1")
results=$2
keys=20
mkdir -p "$results"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-arrow.XXXXXX")
session=quillet-arrow-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
export QUILLET_REGISTRY=$work/registry.reg

# Seconds (fractional) until the pane shows `pattern`, polled.
wait_for() {
  local pattern=$1 deadline=$((SECONDS + 120))
  until tmux capture-pane -p -t "$session" | grep -q -- "$pattern"; do
    [ $SECONDS -lt $deadline ] || { echo "arrow_key.sh: no '$pattern' on screen" >&2; exit 1; }
    sleep 0.002
  done
}

measure() {
  local name=$1 length=$2
  head -c "$length" /dev/zero | tr '\0' 'x' >"$work/$name.txt"
  printf '\nshort\n' >>"$work/$name.txt"
  tmux new-session -d -s "$session" -x 120 -y 30 "$editor $work/$name.txt"
  wait_for "$name.txt"
  tmux send-keys -t "$session" End
  wait_for " 1:$((length + 1)) "
  local start end
  start=$EPOCHREALTIME
  # All keys in one go: the time is the editor's, not tmux's.
  local lefts=()
  for ((k = 0; k < keys; k++)); do lefts+=(Left); done
  tmux send-keys -t "$session" "${lefts[@]}"
  wait_for " 1:$((length + 1 - keys)) "
  end=$EPOCHREALTIME
  tmux kill-session -t "$session"
  awk -v name="$name" -v chars="$length" -v s="$start" -v e="$end" -v k="$keys" \
    'BEGIN { printf "%s line (%d characters): %.2f ms a Left key at its end (%d keys)\n", name, chars, (e - s) * 1000 / k, k }'
}

{
  measure long 5000000
  measure short 100
} | tee "$results/arrow_key.txt"
