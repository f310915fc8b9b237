#!/usr/bin/env bash
# Builds both builds and runs every test: the native tests under the
# sanitizers, the Win32 tests under Wine, the export check of quillet.dll
# and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test fuzz

jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset win32
cmake --build --preset win32 -j "$jobs"
bash scripts/check-dll.sh build/win32/quillet.dll
ctest --preset win32

if [ -f fuzz/CMakeLists.txt ] && [ -x scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh --seconds "${QUILLET_FUZZ_SECONDS:-30}"
fi
