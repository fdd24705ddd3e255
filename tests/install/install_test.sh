#!/bin/sh
# install_test.sh BUILD_DIR PREFIX WITH_DOS(0|1)
set -eu
build=$1 prefix=$2 with_dos=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for program in introplay introcap assetc songpack songtool opltune; do
  [ -x "$prefix/bin/$program" ] || { echo "missing: bin/$program"; fail=1; }
done
[ -f "$prefix/share/doc/intro/README.md" ] || { echo "missing: share/doc/intro/README.md"; fail=1; }
if [ "$with_dos" = 1 ]; then
  [ -f "$prefix/share/intro/INTRO.EXE" ] || { echo "missing: share/intro/INTRO.EXE"; fail=1; }
fi
[ "$fail" = 0 ] || exit 1

# The installed introcap needs nothing from the build tree.
out=$prefix/run-stdout.txt
(cd / && "$prefix/bin/introcap" --key "at 8s press Escape" --max-seconds 30 --stdout "$out")
grep -q "Thanks for watching" "$out" || { echo "the installed introcap printed no credits"; exit 1; }
echo "installed into $prefix and ran its introcap"
