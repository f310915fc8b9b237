#!/usr/bin/env bash
# The first thing to run: installs what building quillet-edit needs (no test
# packages), builds the optimised editor and plug-in alone (preset `editor`:
# no tests, no sanitizers), then opens the bundled sample in quillet-edit.
# The editor works on a scratch copy, so samples/sample.c stays as it is; the
# copy's path is printed on leaving. Without a terminal it shows a short
# scripted demo of the command line instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
cmake --preset editor
cmake --build --preset editor

edit=build/editor/quillet-edit
sample=samples/sample.c

if [ -t 0 ] && [ -t 1 ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-sample.XXXXXX")
  cp "$sample" "$scratch/sample.c"
  echo "Opening a copy of $sample: Shift+arrows mark lines, F11 comments them, F10 quits."
  status=0
  "$edit" "$scratch/sample.c" || status=$?
  echo "Your copy stays at $scratch/sample.c"
  exit "$status"
fi

# No terminal: the same plug-in from the command line, with settings of the
# demo's own so that yours are neither read nor changed.
demo=$(mktemp -d "${TMPDIR:-/tmp}/quillet-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
export QUILLET_REGISTRY="$demo/registry.reg"

echo "== $sample"
cat "$sample"
echo
echo "== quillet-edit --list"
"$edit" --list
for kind in 1 2 3 4; do
  echo
  echo "== quillet-edit --kind $kind --lines 4-6 $sample"
  "$edit" --kind "$kind" --lines 4-6 "$sample"
done
echo
echo "== quillet-edit --kind 2 --stream 16:5-16:33 $sample (one call inside a line)"
"$edit" --kind 2 --stream 16:5-16:33 "$sample" | sed -n 15,17p
echo
echo "== quillet-edit --configure --set 1.begin=// --set 1.end=' (off)'; then --list"
"$edit" --configure --set "1.begin=//" --set "1.end= (off)"
"$edit" --list
