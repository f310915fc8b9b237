#!/usr/bin/env bash
# Checks quillet.dll as a user drops it into the host: PE32 i386, exactly the
# four undecorated entry points, only Windows' own DLLs imported, ASLR and DEP
# on, and a version resource naming the product whose numbers and strings
# are the package's version. Given the zip, it checks the zip's text files
# end every line with CRLF, then the Quillet/quillet.dll inside it. Prints
# one line either way; exits 1 on the first check that fails.
#
#   check-dll.sh [--version X.Y.Z] [quillet.dll | quillet-X.Y.Z-win32.zip]
#
# --version  the version wanted (default: the project's, from CMakeLists.txt)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
version=
if [ "${1:-}" = --version ]; then
  version=${2:?check-dll: --version needs a value}
  shift 2
fi
[ -n "$version" ] ||
  version=$(sed -n 's/^project(Quillet VERSION \([0-9.]*\) .*/\1/p' "$here/../CMakeLists.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "check-dll: no version X.Y.Z to check against ('$version')" >&2; exit 2; }
input=${1:-build/win32/quillet.dll}
dll=$input

fail() { echo "check-dll: $input: $*" >&2; exit 1; }

[ -f "$input" ] || fail "no such file"
zip_note=
if [[ $input == *.zip ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-check-zip.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  zip=$(realpath "$input")
  (cd "$scratch" && cmake -E tar xf "$zip") >/dev/null 2>&1 ||
    fail "cannot unpack it as a zip"
  dll=$scratch/Quillet/quillet.dll
  [ -f "$dll" ] || fail "holds no Quillet/quillet.dll"
  texts=0
  while IFS= read -r -d '' text; do
    name=${text#"$scratch"/}
    # Every line, the last too, ends with CR LF, and no CR stands alone.
    lines=$(grep -c '' "$text" || true)
    crlf=$(grep -c $'\r$' "$text" || true)
    lf=$(tr -cd '\n' <"$text" | wc -c)
    cr=$(tr -cd '\r' <"$text" | wc -c)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] && [ "$lf" -eq "$lines" ] && [ "$cr" -eq "$lines" ] ||
      fail "$name has lines not ended by CRLF ($lines lines, $lf LF, $cr CR)"
    texts=$((texts + 1))
  done < <(find "$scratch" -type f -name '*.txt' -print0)
  [ $texts -gt 0 ] || fail "holds no text file"
  zip_note="; $texts text files with CRLF"
fi

header=$(i686-w64-mingw32-objdump -f "$dll" 2>&1) || fail "not an object file objdump knows"
grep -q 'file format pei-i386' <<<"$header" || fail "not a PE32 i386 image"
dump=$(i686-w64-mingw32-objdump -p "$dll" 2>&1) || fail "objdump -p cannot read it"

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[ \t]*\[/{print $NF} t&&!/^[ \t]*\[/{t=0}' <<<"$dump" | sort | tr '\n' ' ')
[ "$exports" = "Configure GetPluginInfo OpenPlugin SetStartupInfo " ] || fail "exports are '$exports'"

imports=$(awk '/DLL Name:/{print toupper($3)}' <<<"$dump" | sort -u | tr '\n' ' ')
for dll_name in $imports; do
  case $dll_name in
    KERNEL32.DLL|ADVAPI32.DLL|MSVCRT.DLL) ;;
    *) fail "imports $dll_name" ;;
  esac
done
grep -q 'DYNAMIC_BASE' <<<"$dump" || fail "not built with --dynamicbase"
grep -q 'NX_COMPAT' <<<"$dump" || fail "not built with --nxcompat"

# The version resource as windres reads it back from the image.
resource=$(i686-w64-mingw32-windres -i "$dll" -O rc 2>/dev/null) || resource=
grep -q 'VERSIONINFO' <<<"$resource" || fail "no VERSIONINFO resource"
grep -q 'VALUE "ProductName", "Quillet"' <<<"$resource" || fail "VERSIONINFO does not name the product"
numbers="${version//./, }, 0"
for field in FILEVERSION PRODUCTVERSION; do
  found=$(sed -n "s/^ *$field //p" <<<"$resource")
  [ "$found" = "$numbers" ] || fail "$field is '$found', not $version"
done
for field in FileVersion ProductVersion; do
  found=$(sed -n "s/^ *VALUE \"$field\", \"\(.*\)\"/\1/p" <<<"$resource")
  [ "$found" = "$version" ] || fail "$field is '$found', not $version"
done
echo "check-dll: $input: version $version; exports $exports; imports $imports$zip_note"
