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
# Every script is played on both device frames (1080x1920 and 1125x2436),
# on the other one unless a "# twin" line names its counterpart there; a
# "#@WxH" line, and a command ending in "# only WxH", is one on that frame only. The pictures of the script's
# own frame go to docs/screens/, committed and shown in the README, so a run
# leaves the checkout as it was; those of the other frame go under the build
# folder (screens/WxH/), to be looked at there.
# Usage: scripts/screenshots.sh [build-dir [scripts-dir [shots-dir [other-frame-dir]]]]
#        (default: build/release, built here; scripts/screens; docs/screens;
#        build-dir/screens)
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
others="${4:-$build/screens}"
frames=(1080x1920 1125x2436)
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
  frame="$(sed -n 's/^# frame \([0-9]*x[0-9]*\).*/\1/p' "$script" | head -n 1)"
  frame="${frame:-${frames[0]}}"
  # A "# options ..." line passes desktop-host options (for instance --offline).
  options="$(sed -n 's/^# options \(.*\)/\1/p' "$script" | head -n 1)"
  bad=()
  # The script's own frame first, into the shown pictures; then the other,
  # unless a "# twin NAME.script" line names the script that shows the same
  # screens there.
  runs=("$frame")
  twin="$(sed -n 's/^# twin \([^ ]*\).*/\1/p' "$script" | head -n 1)"
  if [ -z "$twin" ]; then
    for run in "${frames[@]}"; do
      if [ "$run" != "$frame" ]; then runs+=("$run"); fi
    done
  fi
  for run in "${runs[@]}"; do
    out="$others/$run"
    if [ "$run" = "$frame" ]; then out="$shots"; fi
    mkdir -p "$out"
    echo "   frame $run -> $out"
    data="$(mktemp -d)"
    # A script may come with the store it starts from.
    seed="${script%.script}.plist"
    if [ -f "$seed" ]; then cp "$seed" "$data/settings.plist"; fi
    # "#@WxH TIME command ..." is a command on that frame only, and a command
    # that ends in "# only WxH" is one on that frame only (a tap where that
    # frame's layout puts a button); elsewhere each stays a comment.
    awk -v frame="$run" '
      /^#@[0-9]+x[0-9]+ / { split(substr($0, 3), f, " "); if (f[1] == frame) $0 = substr($0, length(f[1]) + 4) }
      /# only [0-9]+x[0-9]+[ \t]*$/ { n = split($0, f, " "); if (f[n] != frame) $0 = "# " $0 }
      { print }' "$script" > "$data/script"
    status=0
    "$runner" --headless --seed 1 --frame "$run" --data-dir "$data" --assets "$build/assets" \
      ${options} --script "$data/script" --shots "$out" --verbose > "$data/log" 2>&1 || status=$?
    grep '^ombrel:' "$data/log" || true
    if [ "$status" -ne 0 ]; then bad+=("$run"); fi
    rm -rf "$data"
  done
  if [ "${#bad[@]}" -gt 0 ]; then failed+=("$script (${bad[*]})"); fi
done
ls -1 "$shots"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "screenshots.sh: ${#failed[@]} script(s) failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
