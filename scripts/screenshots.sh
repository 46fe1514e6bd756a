#!/usr/bin/env bash
# Renders a screenshot of every screen that exists into docs/screens/, with the
# headless runner playing scripts/screens.script on a fresh data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target ombrel assets 2>/dev/null ||
  cmake --build --preset release -j "$(nproc)" --target ombrel
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p docs/screens
./build/release/desktop/ombrel --headless --seed 1 --data-dir "$data" \
  --script scripts/screens.script --shots docs/screens
ls -1 docs/screens
