#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# A no-op when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbox2d-dev libsdl2-dev libsdl2-mixer-dev libpugixml-dev
  libfreetype-dev libpng-dev libcairo2-dev libmp3lame-dev lame
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  openjdk-17-jdk-headless
  libplist-dev clang-14 libclang-rt-14-dev
  clang-format-14
  fonts-comfortaa fonts-dosis fonts-league-spartan
  xdg-utils
  xvfb libx11-dev libxtst-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
