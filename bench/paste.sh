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

# Pastes FILE into the editor and waits until the cursor stands at AT
# (LINE:COLUMN); sets pasted_at to when the paste was sent.
paste_and_wait() {
  t load-buffer -b pasted "$1"
  pasted_at=$EPOCHREALTIME
  t paste-buffer -p -d -b pasted -t "$session"
  wait_for " $2 "
}

# The milliseconds from START (an $EPOCHREALTIME) until now, over N, in FORMAT.
ms_since() { awk -v s="$1" -v e="$EPOCHREALTIME" -v n="$2" -v f="$3" 'BEGIN { printf f, (e - s) * 1000 / n }'; }

# COUNT times the character CHARACTER.
repeated() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# Pastes FILE; the cursor ends at LINE:COLUMN.
paste_file() {
  local label=$1 file=$2 line=$3 column=$4
  start_editor
  paste_and_wait "$file" "$line:$column"
  echo "$label: $(ms_since "$pasted_at" 1 %.0f) ms"
  t kill-session -t "$session"
}

# Types 20 characters at the end of a line LENGTH characters long.
type_at_end() {
  local label=$1 length=$2 keys=20 start
  repeated x "$length" >"$work/line.txt"
  start_editor
  paste_and_wait "$work/line.txt" "1:$((length + 1))"
  start=$EPOCHREALTIME
  t send-keys -t "$session" -l "$(repeated y $keys)"
  wait_for " 1:$((length + 1 + keys)) "
  echo "$label: $(ms_since "$start" $keys %.2f) ms a key ($keys keys)"
  t kill-session -t "$session"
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
repeated x 100000 >"$work/long.txt"
repeated x 100 >"$work/short.txt"

{
  paste_file "1 MB paste ($(stat -c %s "$work/code.txt") bytes, $lines lines)" \
    "$work/code.txt" $((lines + 1)) 1
  paste_file "a line of 100,000 characters" "$work/long.txt" 1 100001
  paste_file "a line of 100 characters" "$work/short.txt" 1 101
  type_at_end "typing at the end of a line of 100,000 characters" 100000
  type_at_end "typing at the end of a line of 100 characters" 100
} | tee "$results/paste.txt"
