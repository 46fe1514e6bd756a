#!/usr/bin/env bash
# Renders a screenshot of every screen that exists into docs/screens/: the
# headless runner plays each script of scripts/screens/ on a fresh data folder
# (seeded with the script's own settings.plist when a NAME.plist stands beside it),
# on the device frame a "# frame WxH" line of the script names (default 1080x1920)
# and with the desktop-host options of a "# options ..." line.
# Every picture it writes is committed and shown in the README, so a run
# leaves the checkout as it was.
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
  frame="$(sed -n 's/^# frame \([0-9]*x[0-9]*\).*/\1/p' "$script" | head -n 1)"
  # A "# options ..." line passes desktop-host options (for instance --offline).
  options="$(sed -n 's/^# options \(.*\)/\1/p' "$script" | head -n 1)"
  echo "== $script (${frame:-1080x1920})"
  "$runner" --headless --seed 1 --frame "${frame:-1080x1920}" --data-dir "$data" --assets "$build/assets" \
    ${options} --script "$script" --shots docs/screens | grep '^ombrel:' || true
  rm -rf "$data"
done
ls -1 docs/screens
