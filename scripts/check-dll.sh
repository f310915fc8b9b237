#!/usr/bin/env bash
# Checks quillet.dll as a user drops it into the host: PE32 i386, exactly the
# four undecorated entry points, and only Windows' own DLLs imported.
set -euo pipefail
dll=${1:-build/win32/quillet.dll}
dump=$(i686-w64-mingw32-objdump -p "$dll")
fail() { version=$(strings -el "$dll" | awk 'prev=="ProductVersion"{print; exit} {prev=$0}')
[ -n "$version" ] || fail "no VERSIONINFO resource"
strings -el "$dll" | grep -qx 'Quillet' || fail "VERSIONINFO does not name the product"
echo "check-dll: version $version; $*" >&2; exit 1; }

grep -q 'file format pei-i386' <<<"$(i686-w64-mingw32-objdump -f "$dll")" || fail "not a PE32 i386 image"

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
version=$(strings -el "$dll" | awk 'prev=="ProductVersion"{print; exit} {prev=$0}')
[ -n "$version" ] || fail "no VERSIONINFO resource"
strings -el "$dll" | grep -qx 'Quillet' || fail "VERSIONINFO does not name the product"
echo "check-dll: version $version; $dll exports $exports; imports $imports"
