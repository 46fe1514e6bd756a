#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format, except the data
# tables that a generator or the transcription writes: they say so in their
# first lines, and their writers' layout is the one to keep.
# Usage: scripts/format.sh [--check]   (--check changes nothing and fails
#                                        when a file would change)
set -euo pipefail
cd "$(dirname "$0")/.."
files=()
while IFS= read -r f; do
  head -n 6 "$f" | grep -qiE 'transcribed|generated|do not edit|written by the transcription' && continue
  files+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
