#!/usr/bin/env bash
# Configures and builds everything (host programs, tools, INTRO.EXE, tests) in
# build/ beside this script's folder. Arguments go to CMake's configure step,
# e.g. scripts/build.sh -DINTRO_WERROR=ON.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
