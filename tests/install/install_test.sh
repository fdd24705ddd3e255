#!/bin/bash
# install_test.sh BUILD_DIR PREFIX WITH_DOS(0|1) VERSION WITH_MAN(0|1)
set -eu
build=$1 prefix=$2 with_dos=$3 expected_version=$4 with_man=$5
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for program in introplay introcap introkit assetc songpack songtool opltune; do
  [ -x "$prefix/bin/$program" ] || { echo "missing: bin/$program"; fail=1; continue; }
  # The project's one version, and a man page made from the program's own help.
  version=$("$prefix/bin/$program" --version) || { echo "$program --version failed"; fail=1; }
  [ "$version" = "$program $expected_version" ] ||
    { echo "$program --version says '$version', not '$program $expected_version'"; fail=1; }
  page="$prefix/share/man/man1/$program.1"
  if [ "$with_man" = 1 ]; then
    grep -q "^\.TH ${program^^} \"1\"" "$page" 2>/dev/null || { echo "missing or empty: $page"; fail=1; }
    grep -q -F -e '\-\-version' "$page" || { echo "$page lists no options"; fail=1; }
  fi
done
for doc in README.md LICENSE docs/intro-pair-at-rest.png docs/intro-slide.gif; do
  [ -f "$prefix/share/doc/intro/$doc" ] || { echo "missing: share/doc/intro/$doc"; fail=1; }
done
grep -q "^MIT License" "$prefix/share/doc/intro/LICENSE" || { echo "the licence is not MIT's"; fail=1; }
if [ "$with_dos" = 1 ]; then
  [ -f "$prefix/share/intro/INTRO.EXE" ] || { echo "missing: share/intro/INTRO.EXE"; fail=1; }
fi
[ "$fail" = 0 ] || exit 1

# The installed introcap needs nothing from the build tree.
out=$prefix/run-stdout.txt
(cd / && "$prefix/bin/introcap" --key "at 8s press Escape" --max-seconds 30 --stdout "$out")
grep -q "Thanks for watching" "$out" || { echo "the installed introcap printed no credits"; exit 1; }

# The installed introkit writes a group's page from the installed player page.
if [ "$with_dos" = 1 ] && [ -f "$prefix/share/intro/web/maker/player_files.txt" ]; then
  (cd / && "$prefix/bin/introkit" new "$prefix/group" --name NIGHTFALL >/dev/null &&
    "$prefix/bin/introkit" build "$prefix/group" --web "$prefix/group-page") ||
    { echo "the installed introkit wrote no page"; exit 1; }
  grep -q "<title>NIGHTFALL intro</title>" "$prefix/group-page/index.html" &&
    cmp -s "$prefix/share/intro/web/intro.wasm" "$prefix/group-page/intro.wasm" ||
    { echo "the installed introkit's page is not the installed player page's"; exit 1; }
  echo "the installed introkit wrote a group's page"
fi
echo "installed into $prefix and ran its introcap"
