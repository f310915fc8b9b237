#!/usr/bin/env bash
# Builds everything and runs every test: the native tests under the
# sanitizers (install tree and man page included), the Win32 tests under Wine
# (the DLL check and the zip included), the .deb installed into a root of its
# own, and a short run of each fuzz target. Every stage runs even when one
# before it failed; at the end each tool's own summary lines are repeated,
# then the stages that failed, if any. Exits non-zero when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test fuzz || exit 1

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=()

# run STAGE LOG COMMAND...: shows the output, keeps it in LOG, notes a failure.
run() {
  local stage=$1 log=$logs/$2
  shift 2
  "$@" 2>&1 | tee -a "$log"
  local status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || failed+=("$stage (exit $status)")
  return "$status"
}

run "native configure" native-build cmake --preset native &&
  run "native build" native-build cmake --build --preset native -j "$jobs" &&
  run "native tests" native-tests ctest --preset native -j "$jobs"

run "win32 configure" win32-build cmake --preset win32 &&
  run "win32 build" win32-build cmake --build --preset win32 -j "$jobs" &&
  run "win32 tests" win32-tests ctest --preset win32

run "deb configure" deb cmake --preset deb &&
  run "deb build" deb cmake --build --preset deb -j "$jobs" &&
  run "deb package" deb cpack --preset deb &&
  run "deb install" deb bash tests/package/deb_install_test.sh build/deb/packages/quillet_*.deb

if [ -f fuzz/CMakeLists.txt ] && [ -f scripts/fuzz.sh ]; then
  run "fuzz" fuzz bash scripts/fuzz.sh --seconds "${QUILLET_FUZZ_SECONDS:-30}"
fi

# ctest's closing lines (tests failed or not run), then its percentage line.
ctest_summary() {
  [ -f "$1" ] || return 1
  local pattern='tests passed, .* tests failed out of'
  sed -n "/$pattern/,\$p" "$1" | grep -v "$pattern\|^Total Test time\|^\$"
  grep "$pattern" "$1" | tail -n 1
}
echo
echo "== Summary, as each tool printed it"
for log in fuzz deb win32-tests; do
  case $log in
    fuzz) [ -f "$logs/fuzz" ] && grep -E '^[A-Za-z0-9_]+: (ok|FAILED|not built)' "$logs/fuzz" | sed 's/^/fuzz: /' ;;
    deb) [ -f "$logs/deb" ] && grep -E '^(deb_install_test|CPack: - package):? ' "$logs/deb" | sed 's/^/deb: /' ;;
    win32-tests)
      # The Wine run is one ctest test; its cases' count is GoogleTest's line.
      grep -oE '\[  (PASSED|FAILED)  \] .*' "$logs/win32-tests" | sed 's/^/win32 under Wine: /'
      ctest_summary "$logs/win32-tests" | sed 's/^/win32: /' ;;
  esac
done
if [ ${#failed[@]} -gt 0 ]; then
  ctest_summary "$logs/native-tests" | sed 's/^/native: /'
  printf 'test.sh: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
# All passed: the closing line is native ctest's own.
ctest_summary "$logs/native-tests" || { echo "test.sh: FAILED: native ctest printed no summary"; exit 1; }
