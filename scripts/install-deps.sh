#!/usr/bin/env bash
# Installs the Debian packages a job needs: install-deps.sh GROUP...
# Groups: build (the native plug-in and quillet-edit), package (the .deb and
# lintian to check it), test (both builds and every test, Wine and the
# packages included), bench (the release build with its tests, and the
# benchmarks), fuzz. As root it
# installs what is missing; otherwise it prints exactly what to install and
# fails.
set -euo pipefail

declare -A group_packages=(
  [build]="cmake ninja-build g++ libncurses-dev"
  [package]="cmake ninja-build g++ libncurses-dev dpkg-dev file lintian"
  [test]="cmake ninja-build g++ libncurses-dev libgtest-dev sed vim g++-mingw-w64-i686 wine wine32:i386 tmux binutils-mingw-w64-i686 dpkg-dev file groff-base acl vim-runtime lintian"
  [bench]="cmake ninja-build g++ libncurses-dev libgtest-dev libbenchmark-dev mawk sed time tmux"
  [fuzz]="cmake ninja-build clang libclang-rt-14-dev"
)

[ $# -gt 0 ] || set -- build
wanted=()
for group in "$@"; do
  [ -n "${group_packages[$group]+set}" ] || { echo "install-deps.sh: unknown group '$group'" >&2; exit 2; }
  read -r -a list <<<"${group_packages[$group]}"
  wanted+=("${list[@]}")
done

missing=()
needs_i386=0
for package in "${wanted[@]}"; do
  [[ " ${missing[*]} " == *" $package "* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
    [[ $package == *:i386 ]] && needs_i386=1
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

add_arch=0
if [ $needs_i386 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then add_arch=1; fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them as root with:" >&2
  [ $add_arch -eq 1 ] && echo "  dpkg --add-architecture i386" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
[ $add_arch -eq 1 ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
