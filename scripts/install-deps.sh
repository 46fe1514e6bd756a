#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and
# running the game needs, and with --tests those of the tests, the benchmarks
# and the fuzz runs too. A no-op when everything is already there.
# Installing takes apt (Debian 12) and root or sudo; without them it names
# what is missing and the command that installs it, and fails.
set -euo pipefail

# The game: the build tools, the engine's libraries, the asset generators'
# libraries and fonts, the GL and sound drivers, the browser opener, and the
# JNI header the host bridge compiles against.
GAME_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libbox2d-dev libsdl2-dev libsdl2-mixer-dev libpugixml-dev
  libfreetype-dev libpng-dev libcairo2-dev libmp3lame-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  android-libnativehelper-dev
  fonts-comfortaa fonts-dosis fonts-league-spartan
  xdg-utils
)
# The tests beside it: GoogleTest, Google Benchmark, a JDK for the tests
# through a real JVM, clang for the fuzz targets, a virtual X server and the
# X libraries the window tests drive it with.
TEST_PACKAGES=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  openjdk-17-jdk-headless
  libplist-dev clang-14 libclang-rt-14-dev clang-format-14 lame
  xvfb libx11-dev libxtst-dev
)

packages=("${GAME_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  {
    echo "install-deps: these Debian packages are missing: ${missing[*]}"
    echo "install-deps: there is no apt-get here: install them (or what your system calls them) by its own means"
  } >&2
  exit 1
fi
install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  {
    echo "install-deps: these Debian packages are missing: ${missing[*]}"
    echo "install-deps: installing them takes root, and there is no sudo here; as root, run:"
    echo "  su -c 'apt-get update && ${install[*]}'"
  } >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" "${install[@]}" -qq
