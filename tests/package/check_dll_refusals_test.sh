#!/usr/bin/env bash
# check-dll.sh on inputs that must be refused: each ends within seconds,
# exit status 1, nothing on standard output and one line on standard error
# saying what is wrong.
#
#   check_dll_refusals_test.sh CHECK_DLL_SCRIPT GOOD_DLL PE_EXE_WITHOUT_EXPORTS
set -euo pipefail
check=$1 good=$2 exe=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-check-dll.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo 'not a DLL' >"$scratch/text.dll"
i686-w64-mingw32-objcopy --remove-section=.rsrc "$good" "$scratch/no-version.dll"
# COFF, but an object file (pe-i386), not an image.
echo 'int x;' | i686-w64-mingw32-gcc -c -x c - -o "$scratch/object.dll"

failed=0
refuse() {  # NAME INPUT EXPECTED-WORDS
  local status=0
  timeout 30 bash "$check" "$2" >"$scratch/out" 2>"$scratch/err" || status=$?
  local err
  err=$(cat "$scratch/err")
  if [ $status -ne 1 ] || [ -s "$scratch/out" ] || [ "$(wc -l <"$scratch/err")" -ne 1 ] ||
     [[ $err != "check-dll: $2: "*"$3"* ]]; then
    echo "$1: FAILED: exit $status, stdout '$(cat "$scratch/out")', stderr '$err' (wanted '$3')"
    failed=1
  else
    echo "$1: ok: $err"
  fi
}

refuse missing "$scratch/absent.dll" "no such file"
refuse text "$scratch/text.dll" "not an object file"
refuse elf "$(command -v bash)" "not an object file"
refuse object "$scratch/object.dll" "not a PE32 i386 image"
refuse no_exports "$exe" "exports are ''"
refuse no_version_resource "$scratch/no-version.dll" "no VERSIONINFO resource"
exit $failed
