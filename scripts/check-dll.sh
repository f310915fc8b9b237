#!/usr/bin/env bash
# Checks quillet.dll as a user drops it into the host: PE32 i386, exactly the
# four undecorated entry points, only Windows' own DLLs imported, ASLR and DEP
# on, and a version resource naming the product. Prints one line either way;
# exits 1 on the first check that fails.
set -euo pipefail
dll=${1:-build/win32/quillet.dll}

fail() { echo "check-dll: $dll: $*" >&2; exit 1; }

[ -f "$dll" ] || fail "no such file"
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

texts=$(strings -el "$dll")
version=$(awk 'prev=="ProductVersion"{print; exit} {prev=$0}' <<<"$texts")
[ -n "$version" ] || fail "no VERSIONINFO resource"
grep -qx 'Quillet' <<<"$texts" || fail "VERSIONINFO does not name the product"
echo "check-dll: $dll: version $version; exports $exports; imports $imports"
