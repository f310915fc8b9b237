#!/usr/bin/env bash
# Trials of the settings file under quillet-edit --configure, as a user's
# machine would see them: kills during saves, saves running at once, a lock
# held by another process, first-time saves at once, and a large hive. Builds the release preset's
# quillet-edit and prints one line per trial; the figures go into
# docs/robustness.md. Everything happens in a scratch folder.
#
#   scripts/registry-trials.sh [--kills N] [--saves N] [--megabytes N] [--first N]
set -euo pipefail
cd "$(dirname "$0")/.."

kills=1000
saves=50
megabytes=100
first=20
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --saves) saves="$2"; shift 2 ;;
    --megabytes) megabytes="$2"; shift 2 ;;
    --first) first="$2"; shift 2 ;;
    *) echo "registry-trials.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

cmake --preset release -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j 6 --target quillet-edit quillet quillet_registry >/dev/null
edit=$PWD/build/release/quillet-edit

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-trials.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export QUILLET_REGISTRY=$scratch/registry.reg QUILLET_PLUGIN=
fields=(1.begin 1.end 2.begin 2.end 3.begin 3.end 4.begin 4.end)

# --set arguments giving every field the prefix and its number.
set_all() {
  local i
  for i in "${!fields[@]}"; do printf -- '--set\0%s=%s%d\0' "${fields[$i]}" "$1" "$i"; done
}
# --list as it reads with every field set so.
list_of() {
  local k
  for k in 0 1 2 3; do
    printf '%d. %s%d ... %s%d\n' $((k + 1)) "$1" $((2 * k)) "$1" $((2 * k + 1))
  done
}
millis() { date +%s%3N; }

# 1. Kills: each run saves a set of its own and is killed 0 to 8 ms (plus
# the time sleep takes to start) after it started; afterwards --list must
# show the last set saved or this one.
xargs -0 "$edit" --configure < <(set_all s0-)
landed=$(list_of s0-)
old=0; new=0; mixed=0
for trial in $(seq 1 "$kills"); do
  delay=$(printf "0.%04d" $((RANDOM % 80)))
  mapfile -d '' arguments < <(set_all "s$trial-")
  "$edit" --configure "${arguments[@]}" >/dev/null 2>&1 &
  saver=$!
  sleep "$delay"
  kill -KILL "$saver" 2>/dev/null || true
  wait "$saver" 2>/dev/null || true
  now=$("$edit" --list)
  next=$(list_of "s$trial-")
  if [ "$now" = "$next" ]; then new=$((new + 1)); landed=$next
  elif [ "$now" = "$landed" ]; then old=$((old + 1))
  else mixed=$((mixed + 1)); echo "trial $trial: a mix:" >&2; echo "$now" >&2; fi
done
echo "kills: $kills runs killed midway: $old left all old markers, $new all new, $mixed a mix"

# 2. Eight savers at once, each changing one field of its own $saves times.
rm -f "$QUILLET_REGISTRY"
xargs -0 "$edit" --configure < <(set_all start)
start=$(millis)
for i in "${!fields[@]}"; do
  ( for n in $(seq 1 "$saves"); do
      "$edit" --configure --set "${fields[$i]}=o${i}s$n" || echo "saver $i save $n failed" >&2
    done ) &
done
wait
took=$(( $(millis) - start ))
expected=$(for k in 0 1 2 3; do
  printf '%d. o%ds%d ... o%ds%d\n' $((k + 1)) $((2 * k)) "$saves" $((2 * k + 1)) "$saves"; done)
now=$("$edit" --list)
kept=0
for k in 0 1 2 3; do
  line=$(sed -n "$((k + 1))p" <<<"$now")
  [[ $line == *"o$((2 * k))s$saves ..."* ]] && kept=$((kept + 1))
  [[ $line == *"... o$((2 * k + 1))s$saves" ]] && kept=$((kept + 1))
done
echo "savers: 8 x $saves saves at once in $took ms: $kept of 8 fields end on their owner's last save"
[ "$now" = "$expected" ] || { echo "$now" >&2; }

# 2b. Sixteen first-time saves at once, $first rounds: each round starts
# with no settings file, and run r sets field r mod 8 to a text of its own;
# the lock is held for the first 0.5 s, so that all of them read the file
# before any saves. Each field must end on one of its two runs' texts.
first_lost=0
start=$(millis)
for round in $(seq 1 "$first"); do
  rm -f "$QUILLET_REGISTRY"
  flock -o "$QUILLET_REGISTRY.lock" sleep 0.5 &
  sleep 0.05
  for r in $(seq 0 15); do
    "$edit" --configure --set "${fields[$((r % 8))]}=f${round}r$r" 2>>"$scratch/first-errors" &
  done
  wait
  now=$("$edit" --list)
  for k in 0 1 2 3; do
    line=$(sed -n "$((k + 1))p" <<<"$now")
    begin=${line#*. }; begin=${begin%% ...*}
    end=${line##*... }
    [[ $begin == "f${round}r$((2 * k))" || $begin == "f${round}r$((2 * k + 8))" ]] || first_lost=$((first_lost + 1))
    [[ $end == "f${round}r$((2 * k + 1))" || $end == "f${round}r$((2 * k + 9))" ]] || first_lost=$((first_lost + 1))
  done
done
took=$(( $(millis) - start ))
failures=$(wc -l <"$scratch/first-errors")
echo "first-time saves: $first rounds of 16 at once from no file in $took ms: $((first * 8 - first_lost)) of $((first * 8)) fields kept, $failures runs failed"

# 3. A lock another process holds.
# -o: the lock stays with flock itself, so that killing it lets go.
flock -o "$QUILLET_REGISTRY.lock" sleep 20 &
holder=$!
sleep 0.3
start=$(millis)
status=0
message=$("$edit" --configure --set 1.begin=held 2>&1) || status=$?
took=$(( $(millis) - start ))
kill "$holder"; wait "$holder" 2>/dev/null || true
echo "held lock: exit status $status after $took ms: $message"

# 4. A hive of about $megabytes MB (other programs' keys, 134 bytes each),
# listed, against reading it once with cat.
rm -f "$QUILLET_REGISTRY"
xargs -0 "$edit" --configure < <(set_all big)
awk -v keys=$((megabytes * 7450)) 'BEGIN {
  for (k = 0; k < keys; k++) {
    printf "[HKEY_CURRENT_USER\\Software\\Other%d]\n\"Filler\"=\"%s\"\n\n", k,
           "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01234567"
  } }' >>"$QUILLET_REGISTRY"
size=$(stat -c %s "$QUILLET_REGISTRY")
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
list_times=(); cat_times=(); save_times=()
for run in 1 2 3 4 5; do
  start=$(millis); cat "$QUILLET_REGISTRY" >/dev/null; cat_times+=($(( $(millis) - start )))
  start=$(millis); "$edit" --list >/dev/null; list_times+=($(( $(millis) - start )))
done
for run in 1 2 3; do
  start=$(millis); "$edit" --configure --set "1.begin=b$run" >/dev/null
  save_times+=($(( $(millis) - start )))
done
echo "large hive: $size bytes; --list median $(printf '%s\n' "${list_times[@]}" | median) ms," \
     "cat median $(printf '%s\n' "${cat_times[@]}" | median) ms," \
     "--configure (one save) median $(printf '%s\n' "${save_times[@]}" | median) ms"
[ "$mixed" -eq 0 ] && [ "$kept" -eq 8 ] && [ "$first_lost" -eq 0 ] && [ "$status" -ne 0 ]
