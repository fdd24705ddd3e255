#!/bin/bash
# web_page_test.sh INTROKIT WORK WITH_PAGE(0|1): introkit build --web where it
# must refuse, and over a page it wrote before. WITH_PAGE: the build made the
# player page (build/web) that INTROKIT finds.
set -u
introkit=$1 work=$2 with_page=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$introkit" new group --name NIGHTFALL >/dev/null || exit 1
fail=0

# expect STATUS PATTERN COMMAND...: the status and a line of stderr matching.
expect() {
  local status=$1 pattern=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$status" ] || { [ -n "$pattern" ] && ! grep -q -e "$pattern" err.txt; }; then
    echo "FAILED: $* gave $got, not $status with '$pattern':"; cat err.txt; fail=1
  fi
}

# Without the page's files beside it, it says so and writes nothing.
mkdir alone && cp "$introkit" alone/introkit
expect 2 "the player page's files are not found: looked in $work/share/intro/web" \
  alone/introkit build group --web page --exe alone.exe
[ ! -e page ] && [ ! -e alone.exe ] || { echo "FAILED: a refused build wrote an output"; fail=1; }

if [ "$with_page" = 1 ]; then
  # What stands at OUTDIR is left as it is, and nothing else is written.
  mkdir -p notes && echo mine >notes/notes.txt
  echo mine >a-file
  mkdir -p look-alike && echo '<html><title>x</title></html>' >look-alike/index.html
  for case in "notes|holds notes.txt, which is no file of a page introkit writes" \
              "a-file|exists and is not a folder" \
              "look-alike|is not a page introkit wrote"; do
    expect 2 "${case#*|}" "$introkit" build group --web "${case%%|*}" --exe refused.exe
  done
  [ "$(cat notes/notes.txt a-file)" = "$(printf 'mine\nmine')" ] && [ ! -e refused.exe ] ||
    { echo "FAILED: a refused OUTDIR was changed, or the EXE written"; fail=1; }

  # A page it wrote is replaced whole, in an empty folder or over itself.
  mkdir empty
  for out in page page empty/; do
    expect 0 "" "$introkit" build group --web "$out"
    grep -q "<title>NIGHTFALL intro</title>" "$out/index.html" ||
      { echo "FAILED: $out/index.html has not the group's title"; fail=1; }
  done
  sed -i 's/^name = .*/name = DAYBREAK/' group/settings.txt
  expect 0 "" "$introkit" build group --web page
  grep -q "<title>DAYBREAK intro</title>" page/index.html || { echo "FAILED: not rewritten"; fail=1; }
  # A page folder that a killed run left is removed by the next; a running
  # one's is not.
  mkdir -p .page.introkit-999999999.AbCdEf .page.introkit-$$.AbCdEf
  touch .page.introkit-999999999.AbCdEf/index.html
  expect 0 "" "$introkit" build group --web page
  [ -d .page.introkit-$$.AbCdEf ] || { echo "FAILED: a running process's folder was removed"; fail=1; }
  rmdir .page.introkit-$$.AbCdEf
  leftover=$(ls -A | grep introkit- || true)
  [ -z "$leftover" ] || { echo "FAILED: left behind: $leftover"; fail=1; }
  # Stopped by a signal while it writes, it leaves no hidden folder, and at
  # OUTDIR nothing, the earlier page or the new one, whole. A page file of
  # 60 MB (an installed layout of its own) keeps it writing long enough to
  # be caught.
  mkdir -p big/bin big/share/intro && cp "$introkit" big/bin/introkit &&
    cp -r "$(dirname "$introkit")/../../web" big/share/intro/web &&
    head -c 60000000 /dev/zero >big/share/intro/web/intro.wasm || fail=1
  for signal in TERM HUP INT; do
    for over in no yes; do
      rm -rf stopped
      [ "$over" = yes ] && { big/bin/introkit build group --web stopped >/dev/null || fail=1; }
      caught=0
      for try in 1 2 3 4 5; do
        # A background job of a script ignores SIGINT; a run in the
        # foreground of a terminal does not, which `trap - INT` gives back.
        (trap - INT; exec big/bin/introkit build group --web stopped >/dev/null) &
        pid=$!
        until ls -A | grep -q '^\.stopped\.introkit-' || ! kill -0 $pid 2>/dev/null; do :; done
        kill -$signal $pid 2>/dev/null
        wait $pid
        [ $? -gt 128 ] && { caught=1; break; }
      done
      [ $caught = 1 ] || { echo "FAILED: a run was never caught while writing ($signal)"; fail=1; }
      leftover=$(ls -A | grep introkit- || true)
      [ -z "$leftover" ] || { echo "FAILED: SIG$signal left behind: $leftover"; fail=1; }
      if [ "$over" = yes ] || [ -e stopped ]; then
        cmp -s stopped/intro.wasm big/share/intro/web/intro.wasm &&
          [ "$(ls stopped | wc -l)" = "$(ls page | wc -l)" ] ||
          { echo "FAILED: SIG$signal left a broken page"; ls -l stopped; fail=1; }
      fi
    done
  done
  rm -rf big stopped
fi
exit $fail
