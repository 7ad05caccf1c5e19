#!/usr/bin/env bash
# Builds Corvane and opens it.
#
# Without CORVANE_APP_URL in the environment, the hosted application cannot be the real one (this
# machine may have no network), so a small demo hosted application is served over HTTPS from this
# machine (tests/gui/demo/), with a local certificate authority added to the system's trust store
# (the program itself never skips a TLS check; adding the CA needs root the first time), and
# Corvane is built against it. With CORVANE_APP_URL set, Corvane is built against that address.
#
# With a display, Corvane opens on it and this script ends when its window is closed. Without one,
# it starts a virtual display, waits for the first page, saves a screenshot, closes the window and
# says where the screenshot is.
#
# Environment: CORVANE_APP_URL, CORVANE_RUN_BUILD_DIR (default build-run), CORVANE_RUN_BUILD_TYPE
# (default RelWithDebInfo), CORVANE_DEMO_PORT (default 8443), CORVANE_RUN_HEADLESS=1 (use a virtual
# display even when DISPLAY is set).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${CORVANE_RUN_BUILD_DIR:-$root/build-run}
port=${CORVANE_DEMO_PORT:-8443}
work=$(mktemp -d)
pids=()

say() { echo "run: $*" >&2; }
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bash scripts/install-deps.sh

url=${CORVANE_APP_URL:-}
demo=0
if [[ -z $url ]]; then
  demo=1
  url=https://localhost:$port/
  if ! python3 tests/gui/tls.py check 2>/dev/null; then
    say "adding the local test certificate authority to the system's trust store"
    if ! python3 tests/gui/tls.py setup; then
      say "cannot serve the demo over HTTPS without a trusted local CA: run this once as root," \
          "or set CORVANE_APP_URL to a hosted application's address"
      exit 1
    fi
  fi
  python3 tests/gui/server.py --root tests/gui/demo --port "$port" --reports "$work/reports" \
    >"$work/server.out" 2>"$work/server.err" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q ready "$work/server.out" 2>/dev/null && break
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "$work/server.err" >&2; say "the demo server did not start"; exit 1; }
    sleep 0.1
  done
  say "serving the demo hosted application at $url"
fi

say "building Corvane against $url in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CORVANE_RUN_BUILD_TYPE:-RelWithDebInfo}" \
  -DCORVANE_APP_URL="$url" -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" --target corvane
exe=$build/src/corvane

if [[ -n ${DISPLAY:-} && ${CORVANE_RUN_HEADLESS:-0} != 1 ]]; then
  say "opening Corvane on $DISPLAY; close its window to end"
  status=0
  "$exe" || status=$?
  say "Corvane exited with status $status"
  exit "$status"
fi

# No display: a virtual one, on a free display number.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -nolisten tcp -noreset \
  >/dev/null 2>"$work/xvfb.err" &
pids+=($!)
exec {display_fd}>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.err" >&2; say "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
say "no display: started a virtual one at $DISPLAY"

NO_AT_BRIDGE=1 "$exe" 2>"$work/corvane.err" &
app=$!
pids+=("$app")
ended() { ! kill -0 "$app" 2>/dev/null; }
fail_app() {
  say "$1"
  [[ -s $work/corvane.err ]] && { say "Corvane's standard error:"; cat "$work/corvane.err" >&2; }
  exit 1
}

# The first page: the demo page reports once it has painted its answer; another address gives no
# such word, so then the window's appearance and a settling time have to do.
window=""
for _ in $(seq 600); do
  ended && fail_app "Corvane ended before it showed a window"
  window=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail_app "no window named Corvane appeared within 60 s"
if ((demo)); then
  for _ in $(seq 600); do
    grep -q '"kind": "shown"' "$work/reports" 2>/dev/null && break
    ended && fail_app "Corvane ended before the first page was shown"
    sleep 0.1
  done
  grep -q '"kind": "shown"' "$work/reports" 2>/dev/null ||
    fail_app "the demo page did not report within 60 s"
  say "the demo page says: $(python3 -c 'import json,sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["kind"] == "shown": print(r["text"])' "$work/reports")"
  sleep 0.1  # the page reported after two animation frames; give the screen the same again
else
  sleep 8
fi

shot=$build/corvane-screenshot.png
import -window root "$shot"
python3 tests/gui/xwin.py close "$DISPLAY" Corvane
status=0
for _ in $(seq 200); do ended && break; sleep 0.1; done
ended || fail_app "Corvane did not end within 20 s of its window being closed"
wait "$app" || status=$?
((status == 0)) || fail_app "Corvane exited with status $status"
say "window closed; Corvane exited with status 0"
echo "Screenshot: $shot"
