#!/usr/bin/env bash
# Builds everything and runs every test, the way CI does:
#   1. GCC, warnings as errors: every program, INTRO.EXE and every test (unit
#      tests, the fuzz run, INTRO.EXE in DOSBox, the page in a browser) in build/;
#   2. clang with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
#      errors: the same tests in build-clang/, less the web page (em++ builds
#      it the same way in both; it is tested in the first);
#   3. the layout of every C++ file against .clang-format;
#   4. clang-tidy's checks (.clang-tidy) over the product code, INTRO.EXE's
#      sources included, and its limits on functions and files.
# Arguments go to the first ctest run (e.g. -R introcap).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-packages.sh" test

"$root/scripts/build.sh" -DINTRO_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" "$@"

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-clang" -DCMAKE_BUILD_TYPE=Debug \
  -DINTRO_SANITIZE=ON -DINTRO_WERROR=ON -DINTRO_BUILD_WEB=OFF >/dev/null
cmake --build "$root/build-clang" -j "$(nproc)"
ctest --test-dir "$root/build-clang" --output-on-failure -j "$(nproc)"

"$root/scripts/check-format.sh"
"$root/scripts/run-clang-tidy.sh" "$root/build"
