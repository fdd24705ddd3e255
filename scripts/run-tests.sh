#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, the fuzz run, the DOSBox
# test of INTRO.EXE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-packages.sh" test
"$root/scripts/build.sh" -DINTRO_WERROR=ON
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"
