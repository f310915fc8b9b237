#!/usr/bin/env bash
# `cmake --install` into a prefix of its own, then the README's command-line
# examples run from another folder with the installed quillet-edit first on
# PATH: it must find its plug-in by itself.
#
#   install_test.sh BUILD_DIR PLUGIN_DIR README
#   (PLUGIN_DIR: the plug-in's folder relative to the prefix, e.g. lib/quillet)
set -euo pipefail
build=$1 plugin_dir=$2 readme=$(realpath "$3")

fail() { echo "install_test: FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  fail "cmake --install: $(tail -n 1 "$scratch/install.log")"

# What a user gets, and nothing else (no tests, no build leftovers).
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
expected="./bin/quillet-edit ./$plugin_dir/libquillet-registry.so ./$plugin_dir/quillet.so ./share/doc/quillet/changelog.gz ./share/doc/quillet/copyright ./share/man/man1/quillet-edit.1.gz "
[ "$installed" = "$expected" ] || fail "installed '$installed', wanted '$expected'"
# The installed RUNPATHs: the editor's names the plug-in's folder, the module's its own.
runpath() { readelf -d "$1" | sed -n 's/.*Library runpath: \[\(.*\)\]$/\1/p'; }
plugin_from_bin=$(realpath -m --relative-to="$prefix/bin" "$prefix/$plugin_dir")
[ "$(runpath "$prefix/bin/quillet-edit")" = "\$ORIGIN/$plugin_from_bin" ] ||
  fail "bin/quillet-edit has the RUNPATH '$(runpath "$prefix/bin/quillet-edit")'"
[ "$(runpath "$prefix/$plugin_dir/quillet.so")" = "\$ORIGIN" ] ||
  fail "$plugin_dir/quillet.so has the RUNPATH '$(runpath "$prefix/$plugin_dir/quillet.so")'"
if command -v man >/dev/null; then
  [ "$(MANPATH=$prefix/share/man man -w quillet-edit 2>/dev/null)" = "$prefix/share/man/man1/quillet-edit.1.gz" ] ||
    fail "man -w quillet-edit does not find the installed page"
fi

work=$scratch/elsewhere
mkdir "$work"
cd "$work"
export PATH=$prefix/bin:$PATH QUILLET_REGISTRY=$work/registry.reg
unset QUILLET_PLUGIN
[ "$(command -v quillet-edit)" = "$prefix/bin/quillet-edit" ] || fail "quillet-edit is not the installed one"

# The files the examples name.
for n in $(seq 1 30); do printf 'int line_%02d = %d;\n' "$n" "$n"; done >main.c
for n in $(seq 1 12); do printf '<p>paragraph %d</p>\n' "$n"; done >page.html
printf 'first note\nsecond note\n' >notes.txt
for f in a.c b.c; do printf 'int %s_1;\nint %s_2;\nint %s_3;\n' "${f%.c}" "${f%.c}" "${f%.c}" >"$f"; done
[ "$(quillet-edit --kind 1 --lines 2-3 main.c | sed -n 1,4p)" = \
  $'int line_01 = 1;\n//int line_02 = 2;\n//int line_03 = 3;\nint line_04 = 4;' ] ||
  fail "quillet-edit --kind 1 --lines 2-3 printed the wrong text"

examples=0
while IFS= read -r example; do
  examples=$((examples + 1))
  output=$(bash -c "$example" 2>&1 </dev/null) || fail "README example '$example' failed: $output"
done < <(awk '/^```/{fenced=!fenced; next} fenced && /^(cat .*\| )?quillet-edit /' "$readme")
[ "$examples" -gt 0 ] || fail "no quillet-edit examples found in $readme"
echo "install_test: installed $installed; $examples README examples ran from $work"
