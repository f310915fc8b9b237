#!/usr/bin/env bash
# The cost of a bracketed paste in the terminal editor (quillet-edit in
# tmux, `paste-buffer -p`), timed from the paste until the status line shows
# the cursor at its end: 1 MB on lines of code, one line of 100,000
# characters beside one of 100, and 20 characters typed at the end of a
# line of 100,000 beside one of 100.
# Usage: paste.sh EDITOR RESULTS_DIR; writes RESULTS_DIR/paste.txt.
set -euo pipefail

editor=$(readlink -f "$1")
results=$2
mkdir -p "$results"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-paste.XXXXXX")
session=quillet-paste-$$
socket=quillet-paste-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export QUILLET_REGISTRY=$work/registry.reg

t() { tmux -L "$socket" -f /dev/null "$@"; }

# Polls until the pane shows `pattern`.
wait_for() {
  local pattern=$1 deadline=$((SECONDS + 120))
  until t capture-pane -p -t "$session" | grep -q -- "$pattern"; do
    [ $SECONDS -lt $deadline ] || { echo "paste.sh: no '$pattern' on screen" >&2; exit 1; }
    sleep 0.002
  done
}

start_editor() {
  # A session killed with unsaved text leaves recovery files.
  rm -f "$work"/new.txt*
  t new-session -d -s "$session" -x 120 -y 30 "$editor $work/new.txt"
  wait_for "new file"
}

# Pastes FILE; the cursor ends at LINE:COLUMN.
paste_file() {
  local label=$1 file=$2 line=$3 column=$4
  start_editor
  t load-buffer -b pasted "$file"
  local start end
  start=$EPOCHREALTIME
  t paste-buffer -p -d -b pasted -t "$session"
  wait_for " $line:$column "
  end=$EPOCHREALTIME
  t kill-session -t "$session"
  awk -v label="$label" -v s="$start" -v e="$end" \
    'BEGIN { printf "%s: %.0f ms\n", label, (e - s) * 1000 }'
}

# Types 20 characters at the end of a line LENGTH characters long.
type_at_end() {
  local label=$1 length=$2 keys=20
  head -c "$length" /dev/zero | tr '\0' 'x' >"$work/line.txt"
  start_editor
  t load-buffer -b pasted "$work/line.txt"
  t paste-buffer -p -d -b pasted -t "$session"
  wait_for " 1:$((length + 1)) "
  local start end
  start=$EPOCHREALTIME
  t send-keys -t "$session" -l "$(head -c $keys /dev/zero | tr '\0' 'y')"
  wait_for " 1:$((length + 1 + keys)) "
  end=$EPOCHREALTIME
  t kill-session -t "$session"
  awk -v label="$label" -v s="$start" -v e="$end" -v k="$keys" \
    'BEGIN { printf "%s: %.2f ms a key (%d keys)\n", label, (e - s) * 1000 / k, k }'
}

# 1 MB of code-like lines.
: >"$work/code.txt"
lines=0
while [ "$(stat -c %s "$work/code.txt")" -lt 1000000 ]; do
  for ((i = 0; i < 1000; i++)); do
    printf '    if (total > %d) {\n\ttotal += square(i); /* %d */\n    }\n' "$i" "$lines"
  done >>"$work/code.txt"
  lines=$((lines + 3000))
done
head -c 100000 /dev/zero | tr '\0' 'x' >"$work/long.txt"
head -c 100 /dev/zero | tr '\0' 'x' >"$work/short.txt"

{
  paste_file "1 MB paste ($(stat -c %s "$work/code.txt") bytes, $lines lines)" \
    "$work/code.txt" $((lines + 1)) 1
  paste_file "a line of 100,000 characters" "$work/long.txt" 1 100001
  paste_file "a line of 100 characters" "$work/short.txt" 1 101
  type_at_end "typing at the end of a line of 100,000 characters" 100000
  type_at_end "typing at the end of a line of 100 characters" 100
} | tee "$results/paste.txt"
