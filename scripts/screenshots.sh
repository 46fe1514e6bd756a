#!/usr/bin/env bash
# Renders a screenshot of every screen that exists into docs/screens/: the
# headless runner plays each script of scripts/screens/ on a fresh data folder
# (seeded with the script's own settings.plist when a NAME.plist stands beside it,
# at the device frame a NAME.frame beside it names).
# Usage: scripts/screenshots.sh [build-dir]   (default: build/release, built here)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-}"
if [ -z "$build" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)"
  build=build/release
fi
runner="$build/desktop/ombrel"
mkdir -p docs/screens
for script in scripts/screens/*.script; do
  data="$(mktemp -d)"
  # A script may come with the store it starts from.
  seed="${script%.script}.plist"
  if [ -f "$seed" ]; then cp "$seed" "$data/settings.plist"; fi
  # A script may name the device frame it is played at (NAME.frame: WxH).
  frame=()
  if [ -f "${script%.script}.frame" ]; then frame=(--frame "$(cat "${script%.script}.frame")"); fi
  echo "== $script"
  "$runner" --headless --seed 1 --data-dir "$data" --assets "$build/assets" "${frame[@]}" \
    --script "$script" --shots docs/screens | grep '^ombrel:' || true
  rm -rf "$data"
done
ls -1 docs/screens
