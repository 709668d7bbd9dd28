#!/usr/bin/env bash
# Installs the Debian packages that building, testing, fuzzing (clang with
# libFuzzer in libclang-rt-dev), Fortran clients (gfortran, and flang-19 for the module built by another compiler), the format check
# and running Zelk need.
# Safe to run again: only what is missing is installed (sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest
  fontconfig fonts-dejavu-core fonts-liberation fonts-urw-base35
  xvfb xauth openbox
  binutils poppler-utils emf2svg
  clang libclang-rt-dev clang-format
  gfortran flang-19
  python3-contourpy
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
