#!/usr/bin/env bash
# Checks that every C++ file in the tree is laid out as .clang-format says;
# with --fix, lays them out so.
set -euo pipefail
cd "$(dirname "$0")/.."
# third_party/ holds other projects' files as they ship them.
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!third_party/')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
