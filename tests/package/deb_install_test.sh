#!/usr/bin/env bash
# Installs the .deb with dpkg into a root of its own (never the system's),
# then runs the installed quillet-edit from another folder: it must find its
# plug-in by itself, list the menu and comment a file; the man page must be
# where man looks, gzipped, the changelog and copyright in
# /usr/share/doc/quillet and the run-time dependencies declared.
#
#   deb_install_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")

fail() { echo "deb_install_test: FAILED: $*" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/quillet-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/work"
touch "$root/var/lib/dpkg/status"

depends=$(dpkg-deb -f "$deb" Depends 2>&1) || fail "not a package: $depends"
for library in libc6 libstdc++6 libncursesw6; do
  [[ ", $depends" == *", $library"* ]] || fail "Depends lacks $library: '$depends'"
done

# The system's packages are not in this root's database: their absence is
# expected, nothing else may be forced.
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb" >"$root/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(tail -n 1 "$root/dpkg.log")"
dpkg --root="$root" -s quillet | grep -qx 'Status: install ok installed' || fail "not installed ok"

edit=$root/usr/bin/quillet-edit
[ -x "$edit" ] || fail "no usr/bin/quillet-edit"
[ -f "$root/usr/share/man/man1/quillet-edit.1.gz" ] || fail "no gzipped man page in usr/share/man/man1"
# The page gzipped is the page in the tree, with the plug-in's place as the
# package lays it out.
plugin_from_bin=$(realpath -m --relative-to="$root/usr/bin" "$(dirname "$(dpkg-deb -c "$deb" | grep -o '\./usr/lib/.*/quillet\.so$' | sed 's|^\.||; s|^|'"$root"'|')")")
cmp -s <(gzip -dc "$root/usr/share/man/man1/quillet-edit.1.gz") \
  <(sed "s|@QUILLET_PLUGIN_FROM_BINDIR@|$plugin_from_bin|g" "$source_dir/docs/quillet-edit.1") ||
  fail "the installed man page is not docs/quillet-edit.1 with the plug-in's place ($plugin_from_bin)"
runpath() { readelf -d "$1" | sed -n 's/.*Library runpath: \[\(.*\)\]$/\1/p'; }
[ "$(runpath "$edit")" = "\$ORIGIN/$plugin_from_bin" ] || fail "quillet-edit has the RUNPATH '$(runpath "$edit")'"
module=$(find "$root/usr/lib" -name quillet.so)
[ "$(runpath "$module")" = "\$ORIGIN" ] || fail "quillet.so has the RUNPATH '$(runpath "$module")'"
for doc in changelog.gz copyright; do
  [ -f "$root/usr/share/doc/quillet/$doc" ] || fail "no usr/share/doc/quillet/$doc"
done

cd "$root/work"
export QUILLET_REGISTRY=$root/work/registry.reg
unset QUILLET_PLUGIN
listed=$("$edit" --list) || fail "--list exited with $?"
expected=$'1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->'
[ "$listed" = "$expected" ] || fail "--list printed '$listed'"
printf 'one\ntwo\n' >text
commented=$("$edit" --kind 2 --lines 1-2 text) || fail "--kind exited with $?"
[ "$commented" = $'/*one\ntwo*/' ] || fail "--kind 2 printed '$commented'"
"$edit" --configure --set 3.begin=';;' || fail "--configure --set exited with $?"
[ "$("$edit" --kind 3 text)" = $';;one\n;;two' ] || fail "the setting did not take"

dpkg --root="$root" --force-not-root --log=/dev/null -r quillet >>"$root/dpkg.log" 2>&1 ||
  fail "dpkg -r: $(tail -n 1 "$root/dpkg.log")"
[ ! -e "$edit" ] || fail "dpkg -r left usr/bin/quillet-edit"
echo "deb_install_test: $(basename "$deb") installs, runs from another folder and removes cleanly"
