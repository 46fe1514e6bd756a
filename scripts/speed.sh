#!/usr/bin/env bash
# Builds the release preset and runs the speed benchmarks: a drawn frame of
# each screen (batches, vertices, time), headless runs against the clock
# (game time over wall time per screen) and the level-file read beside
# pugixml and libplist. Usage: scripts/speed.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 8
build/release/bench/render/bench_render_frame --benchmark_filter=BM_ScreenFrame
build/release/bench/desktop/bench_headless
build/release/bench/platform/bench_plist
