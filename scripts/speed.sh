#!/usr/bin/env bash
# Builds the release preset and runs the speed benchmarks: a drawn frame of
# each screen (batches, vertices, time, heap allocations), headless runs
# against the clock (game time over wall and processor time per screen), the
# level-file read beside pugixml and libplist, the wood-block scene's build and drag frame, a
# first launch's first frame, each screen change's first time over its second,
# and the heap allocations of a moving finger. Usage: scripts/speed.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 8
build/release/bench/render/bench_render_frame --benchmark_filter=BM_ScreenFrame
build/release/bench/desktop/bench_headless
build/release/bench/platform/bench_plist
build/release/bench/woodblock/bench_woodblock_scene
build/release/bench/shell/bench_first_launch
build/release/bench/shell/bench_screen_changes
build/release/tests/render/frame_alloc_test --gtest_filter='Boards/*' | grep -E 'allocations in|OK|FAILED'
