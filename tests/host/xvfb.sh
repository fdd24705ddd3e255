# Sourced by the window tests: an X server of their own. Xvfb picks a free
# display itself (-displayfd) and says it only once it takes clients, so two
# tests at once never meet on one number and nothing waits on a guess.
# start_xvfb LOG SIZE: sets XVFB_PID and XVFB_DISPLAY, or fails.
start_xvfb() {
  local said="$1.display"
  rm -f "$said"
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$said" >"$1" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 600); do
    [ -s "$said" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$said" ]; then
    echo "FAIL: Xvfb did not start: $(cat "$1")"
    exit 1
  fi
  XVFB_DISPLAY=":$(head -n 1 "$said")"
}
