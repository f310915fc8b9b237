#!/usr/bin/env bash
# check-dll.sh on inputs that must be refused, DLLs and zips: each ends
# within seconds, exit status 1, nothing on standard output and one line on
# standard error saying what is wrong.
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

# zip NAME FILE...: a zip of Quillet/ holding copies of FILE..., each
# FILE given as SOURCE:NAME-IN-ZIP.
zip() {
  local zip=$scratch/$1 folder=$scratch/$1.d entry
  shift
  mkdir -p "$folder/Quillet"
  for entry in "$@"; do cp "${entry%%:*}" "$folder/Quillet/${entry#*:}"; done
  (cd "$folder" && cmake -E tar cf "$zip" --format=zip Quillet)
}
printf 'line one\r\nline two\r\n' >"$scratch/crlf.txt"
printf 'line one\nline two\n' >"$scratch/lf.txt"
printf 'line one\r\nline\rtwo\r\n' >"$scratch/lone-cr.txt"
printf 'line one\r\nline two' >"$scratch/unended.txt"
zip lf.zip "$good:quillet.dll" "$scratch/crlf.txt:INSTALL.txt" "$scratch/lf.txt:LICENSE.txt"
zip lone-cr.zip "$good:quillet.dll" "$scratch/lone-cr.txt:INSTALL.txt"
zip unended.zip "$good:quillet.dll" "$scratch/unended.txt:INSTALL.txt"
zip no-dll.zip "$scratch/crlf.txt:INSTALL.txt"
zip no-text.zip "$good:quillet.dll"
zip bad-dll.zip "$scratch/no-version.dll:quillet.dll" "$scratch/crlf.txt:INSTALL.txt"

failed=0
refuse() {  # NAME INPUT EXPECTED-WORDS [OPTION...]
  local status=0
  timeout 30 bash "$check" "${@:4}" "$2" >"$scratch/out" 2>"$scratch/err" || status=$?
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
refuse other_version "$good" "FILEVERSION is '" --version 9.8.7
cp "$scratch/text.dll" "$scratch/text.zip"
refuse zip_not_a_zip "$scratch/text.zip" "cannot unpack it as a zip"
refuse zip_lf "$scratch/lf.zip" "Quillet/LICENSE.txt has lines not ended by CRLF"
refuse zip_lone_cr "$scratch/lone-cr.zip" "Quillet/INSTALL.txt has lines not ended by CRLF"
refuse zip_unended "$scratch/unended.zip" "Quillet/INSTALL.txt has lines not ended by CRLF"
refuse zip_without_dll "$scratch/no-dll.zip" "holds no Quillet/quillet.dll"
refuse zip_without_text "$scratch/no-text.zip" "holds no text file"
refuse zip_bad_dll "$scratch/bad-dll.zip" "no VERSIONINFO resource"
exit $failed
