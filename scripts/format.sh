#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format, except the data
# tables below: a generator or the transcription writes them, and their
# writers' layout is the one to keep. A file leaves the list when it is no
# longer written that way; a name on the list that the tree lacks stops the run.
# Usage: scripts/format.sh [--check]   (--check changes nothing and fails
#                                        when a file would change)
set -euo pipefail
cd "$(dirname "$0")/.."
skipped=(
  Classes/hexasort/HexaSortAuthoredLayouts.cpp  # written by tools/hexasort
  Classes/hexasort/HexaSortGivenData.cpp        # transcribed from the design
  Classes/popit/PopItBoardTable.cpp             # written from the board table
  Classes/tangram/BubbleLevelTable.cpp          # written by tools/tangram
  Classes/tangram/BubbleSolutionTable.cpp       # transcribed
  Classes/woodblock/BoardWallTable.cpp          # written from the wall table
  Classes/woodblock/LevelGeometryTable.cpp      # written from the level sheet
  tools/tangram/PackFacts.cpp                   # transcribed
)
declare -A skip=()
for f in "${skipped[@]}"; do
  if [ ! -f "$f" ]; then
    echo "format.sh: $f is on the list of files left as written, but the tree has no such file" >&2
    exit 1
  fi
  skip[$f]=1
done
files=()
while IFS= read -r f; do
  [ -n "${skip[$f]:-}" ] || files+=("$f")
done < <(git ls-files '*.cpp' '*.h')
# One version: another clang-format lays some lines out differently.
format=clang-format-14
if [ "${1:-}" = "--check" ]; then
  "$format" --dry-run --Werror "${files[@]}"
else
  "$format" -i "${files[@]}"
fi
