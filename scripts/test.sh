#!/usr/bin/env bash
# Builds every preset and runs every test, in these stages:
#   native   preset native (g++, ASan, UBSan): build, every ctest test (the
#            install tree and the man page included)
#   release  preset release (optimised): build, the benchmarks built but not
#            run, every ctest test
#   editor   scripts/main.sh: preset editor built, its scripted demo run
#   deb      preset deb: build, cpack, lintian on the .deb (an error or a
#            warning fails), the .deb installed with dpkg into a root of its
#            own and run
#   win32    preset win32 (mingw-w64): build, the tests under Wine (the DLL
#            check included), cpack's zip checked by scripts/check-dll.sh
#   fuzz     scripts/fuzz.sh: preset fuzz built, every target run side by side
#            for QUILLET_FUZZ_SECONDS (default 30) each
# Every stage runs even when one before it failed; none is left out. At the
# end come each stage's wall time, each tool's own summary lines, the tests
# that skipped themselves (which differ between root and other users), then
# the stages that failed, if any. Exits non-zero when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test bench fuzz || exit 1

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=()
timings=()

# run STAGE LOG COMMAND...: shows the output, keeps it in LOG, notes a failure.
run() {
  local stage=$1 log=$logs/$2
  shift 2
  echo "== $stage: $*" | tee -a "$log"
  "$@" 2>&1 | tee -a "$log"
  local status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || failed+=("$stage (exit $status)")
  return "$status"
}
# timed NAME COMMAND...: runs a stage's commands and notes its wall time.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$name $((SECONDS - start)) s")
}

native() {
  run "native configure" native-build cmake --preset native &&
    run "native build" native-build cmake --build --preset native -j "$jobs" &&
    run "native tests" native-tests ctest --preset native -j "$jobs"
}
release() {
  run "release configure" release-build cmake --preset release &&
    run "release build" release-build cmake --build --preset release -j "$jobs" &&
    run "release tests" release-tests ctest --preset release -j "$jobs"
}
editor() {
  run "editor" editor bash scripts/main.sh </dev/null
}
deb() {
  run "deb configure" deb cmake --preset deb &&
    run "deb build" deb cmake --build --preset deb -j "$jobs" &&
    run "deb package" deb cpack --preset deb || return
  local package=(build/deb/packages/quillet_*.deb)
  [ ${#package[@]} -eq 1 ] || { failed+=("deb package (${#package[@]} .deb files)"); return 1; }
  run "deb lintian" deb lintian --fail-on error,warning "${package[0]}"
  run "deb install" deb bash tests/package/deb_install_test.sh "${package[0]}"
}
win32() {
  run "win32 configure" win32-build cmake --preset win32 &&
    run "win32 build" win32-build cmake --build --preset win32 -j "$jobs" || return
  run "win32 tests" win32-tests ctest --preset win32
  run "win32 zip" zip cpack --preset zip || return
  local zip=(build/win32/packages/quillet-*-win32.zip)
  [ ${#zip[@]} -eq 1 ] || { failed+=("win32 zip (${#zip[@]} .zip files)"); return 1; }
  run "win32 zip check" zip bash scripts/check-dll.sh "${zip[0]}"
}
fuzz() {
  run "fuzz" fuzz bash scripts/fuzz.sh --seconds "${QUILLET_FUZZ_SECONDS:-30}"
}
for stage in native release editor deb win32 fuzz; do timed $stage $stage; done

# ctest's closing lines (tests failed or not run), then its percentage line.
ctest_summary() {
  [ -f "$1" ] || { echo "no tests ran"; return 1; }
  local pattern='tests passed, .* tests failed out of'
  sed -n "/$pattern/,\$p" "$1" | grep -v "$pattern\|^Total Test time\|^\$"
  grep "$pattern" "$1" | tail -n 1
}
echo
echo "== Wall time of each stage"
printf '%s\n' "${timings[@]}"
echo
echo "== Summary, as each tool printed it"
ctest_summary "$logs/release-tests" | sed 's/^/release: /'
[ -f "$logs/editor" ] && grep -c '^== quillet-edit' "$logs/editor" | sed 's/^/editor: demo steps run: /'
[ -f "$logs/deb" ] && grep -E '^(deb_install_test|CPack: - package):? ' "$logs/deb" | sed 's/^/deb: /'
if grep -q '^== deb lintian' "$logs/deb" 2>/dev/null; then
  grep -E '^[EW]: ' "$logs/deb" | sed 's/^/deb: lintian: /' || echo "deb: lintian: no error, no warning"
fi
[ -f "$logs/zip" ] && grep -E '^check-dll: ' "$logs/zip" | sed 's/^/win32: /'
# The Wine run is one ctest test; its cases' count is GoogleTest's line.
[ -f "$logs/win32-tests" ] && grep -oE '\[  (PASSED|FAILED)  \] .*' "$logs/win32-tests" | sed 's/^/win32 under Wine: /'
ctest_summary "$logs/win32-tests" | sed 's/^/win32: /'
[ -f "$logs/fuzz" ] && grep -E '^(fuzz.sh: |[A-Za-z0-9_]+: (ok|FAILED))' "$logs/fuzz" | sed 's/^/fuzz: /'
echo "native: run as $(id -un) (uid $(id -u)); tests that skipped themselves are listed under 'did not run'"
if [ ${#failed[@]} -gt 0 ]; then
  ctest_summary "$logs/native-tests" | sed 's/^/native: /'
  printf 'test.sh: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
# All passed: the closing line is native ctest's own.
ctest_summary "$logs/native-tests" || { echo "test.sh: FAILED: native ctest printed no summary"; exit 1; }
