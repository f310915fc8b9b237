#!/usr/bin/env bash
# The .zip of quillet.dll made by cpack from this build: exactly
# Quillet/quillet.dll, Quillet/INSTALL.txt and Quillet/LICENSE.txt, the text
# with CRLF line ends and the DLL passing the DLL check at the project's
# version (check-dll.sh given the zip).
#
#   zip_test.sh BUILD_DIR CHECK_DLL_SCRIPT
set -euo pipefail
build=$(realpath "$1") check=$(realpath "$2")

fail() { echo "zip_test: FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-zip.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 1 "$scratch/cpack.log")"
zips=("$scratch"/out/*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "cpack made no single .zip"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "${zips[0]}") || fail "cannot unpack ${zips[0]}"
entries=$(cd "$scratch/unpacked" && find . -type f | sort | tr '\n' ' ')
[ "$entries" = "./Quillet/INSTALL.txt ./Quillet/LICENSE.txt ./Quillet/quillet.dll " ] || fail "the zip holds '$entries'"
grep -q 'Plugins' "$scratch/unpacked/Quillet/INSTALL.txt" || fail "INSTALL.txt does not say where it goes"
cmp -s <(tr -d '\r' <"$scratch/unpacked/Quillet/LICENSE.txt") "$(dirname "$check")/../LICENSE" ||
  fail "LICENSE.txt is not LICENSE"
bash "$check" "${zips[0]}" >/dev/null || fail "the zip fails the DLL check"
echo "zip_test: $(basename "${zips[0]}") holds $entries"
