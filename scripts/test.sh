#!/usr/bin/env bash
# Builds both builds and runs every test: the native tests under the
# sanitizers, the Win32 tests under Wine, the export check of quillet.dll
# and a short run of each fuzz target. Ends with one summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test fuzz

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs" 2>&1 | tee "$logs/native.log"

cmake --preset win32
cmake --build --preset win32 -j "$jobs"
bash scripts/check-dll.sh build/win32/quillet.dll
ctest --preset win32 2>&1 | tee "$logs/win32.log"

fuzz_targets=0
if [ -f fuzz/CMakeLists.txt ] && [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh --seconds "${QUILLET_FUZZ_SECONDS:-30}" 2>&1 | tee "$logs/fuzz.log"
  fuzz_targets=$(grep -c ': ok,' "$logs/fuzz.log" || true)
fi

# ctest and the fuzz script fail the run themselves (pipefail); here only
# the passing cases are counted: native tests, Win32 cases under Wine, the
# DLL check and the fuzz targets.
native=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$logs/native.log" | tail -n 1)
win32=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$logs/win32.log" | tail -n 1)
echo "native: ${native:-0} passed, win32 under Wine: ${win32:-0} passed, fuzz targets: $fuzz_targets clean"
echo "tests: $(( ${native:-0} + ${win32:-0} + 1 + fuzz_targets )) passed, 0 failed"
