#!/usr/bin/env bash
# Renders a screenshot of every screen that exists into docs/screens/: the
# headless runner plays each script of scripts/screens/ on a fresh data folder
# (seeded with the script's own settings.plist when a NAME.plist stands beside it),
# on the device frame a "# frame WxH" line of the script names (default 1080x1920)
# and with the desktop-host options of a "# options ..." line.
# Each shot says what its picture must show, as the runner's log names it
# (`TIME shot NAME.png SCREEN`: the scene's layers, then each open popup after
# a "/", then what the desktop host lays over the game), and the run fails
# when a picture shows anything else or a shot does not say.
# Every picture it writes is committed and shown in the README, so a run
# leaves the checkout as it was.
# Usage: scripts/screenshots.sh [build-dir [scripts-dir [shots-dir]]]
#        (default: build/release, built here; scripts/screens; docs/screens)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-}"
scripts="${2:-scripts/screens}"
shots="${3:-docs/screens}"
if [ -z "$build" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)"
  build=build/release
fi
runner="$build/desktop/ombrel"
mkdir -p "$shots"
failed=()
for script in "$scripts"/*.script; do
  echo "== $script"
  # A shot that does not say what it shows checks nothing.
  unsaid="$(sed 's/#.*//' "$script" | awk '$2 == "shot" && NF < 4 { print "  line " NR ": " $0 }')"
  if [ -n "$unsaid" ]; then
    echo "$script: a shot does not say which screen it shows:"
    echo "$unsaid"
    failed+=("$script")
    continue
  fi
  data="$(mktemp -d)"
  # A script may come with the store it starts from.
  seed="${script%.script}.plist"
  if [ -f "$seed" ]; then cp "$seed" "$data/settings.plist"; fi
  frame="$(sed -n 's/^# frame \([0-9]*x[0-9]*\).*/\1/p' "$script" | head -n 1)"
  # A "# options ..." line passes desktop-host options (for instance --offline).
  options="$(sed -n 's/^# options \(.*\)/\1/p' "$script" | head -n 1)"
  echo "   frame ${frame:-1080x1920}"
  status=0
  "$runner" --headless --seed 1 --frame "${frame:-1080x1920}" --data-dir "$data" --assets "$build/assets" \
    ${options} --script "$script" --shots "$shots" --verbose > "$data/log" 2>&1 || status=$?
  grep '^ombrel:' "$data/log" || true
  if [ "$status" -ne 0 ]; then failed+=("$script"); fi
  rm -rf "$data"
done
ls -1 "$shots"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "screenshots.sh: ${#failed[@]} script(s) failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
