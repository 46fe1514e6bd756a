#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (no
# tests) and starts it; the arguments go to the game (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)" --target ombrel
exec ./build/play/desktop/ombrel "$@"
