#!/usr/bin/env bash
# Engine benchmarks, measured side by side in one run and printed as ratios: Corvane beside the
# engine's floor (bench/minimal_webkit.c, a minimal WebKitGTK program of ours) and Debian's chromium
# in --app mode: start-up to the first page load, the process tree's memory, the round trip of a
# refused invoke per transport beside the bare channel, and the stripped executable's size.
#
# chromium is big, so it is installed here on demand (as root) rather than by install-deps.sh;
# CORVANE_BENCH_CHROMIUM=0 leaves it out. CORVANE_BENCH_RUNS (default 5) sets the start-up rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${CORVANE_BENCH_BUILD_DIR:-$root/build-bench}
port=${CORVANE_BENCH_PORT:-18543}

bash scripts/install-deps.sh
if ! python3 tests/gui/tls.py check 2>/dev/null; then
  python3 tests/gui/tls.py setup || {
    echo "bench-engine: the pages are served over HTTPS and need the local test CA trusted:" \
         "run once as root" >&2
    exit 1
  }
fi

chromium=""
if [[ ${CORVANE_BENCH_CHROMIUM:-1} != 0 ]]; then
  if ! command -v chromium >/dev/null; then
    if [[ $(id -u) -eq 0 ]]; then
      echo "bench-engine: installing Debian's chromium for the comparison (large; once)" >&2
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium \
        >/dev/null
    else
      echo "bench-engine: chromium is not installed and installing it needs root; leaving it out" >&2
    fi
  fi
  chromium=$(command -v chromium || true)
fi

# Optimised build (as the test command builds) against the benchmark's fixture server.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_APP_URL="https://localhost:$port/" -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --target corvane
mkdir -p "$build/bench"
gcc -O2 -Wall -Wextra -o "$build/bench/minimal_webkit" bench/minimal_webkit.c \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)

exec python3 tests/gui/bench_engine.py --corvane "$build/src/corvane" \
  --minimal "$build/bench/minimal_webkit" ${chromium:+--chromium "$chromium"} --port "$port" \
  --runs "${CORVANE_BENCH_RUNS:-5}"
