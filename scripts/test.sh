#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the debug build, then
# the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/format.sh --check  # every source laid out as .clang-format says
jobs=$(nproc)
for preset in default asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  # The power-cut test's own account: the number of cuts and what the starts loaded.
  grep -h "^power cuts" "build/$preset/Testing/Temporary/LastTest.log" || true
done
