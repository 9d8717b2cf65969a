#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Mirtal 32 need,
# when any of them is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libbenchmark-dev
  libsimpleini-dev
  libsdl2-dev libpng-dev zlib1g-dev libzstd-dev nlohmann-json3-dev libxcb1-dev
  cc65
  clang libclang-rt-14-dev
  xvfb xauth openbox xdotool x11-utils imagemagick
  dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Mirtal 32 needs these Debian packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
