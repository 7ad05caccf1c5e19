#!/usr/bin/env bash
# Builds the fuzz targets with AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz and
# runs each for the given number of seconds (default 60). A crash, leak or sanitizer report ends
# the run with a failure status; the findings stay in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
# Add a target here and put its source at fuzz/<name>.cpp.
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(gate_fuzz message_parse_fuzz scheme_decode_fuzz)
fi

build="$root/build-fuzz"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# libFuzzer 14 takes no trace-pc coverage from g++, only its comparison hooks: the search is
# steered by the values compared (-use_value_profile=1).
flags+=" -fsanitize-coverage=trace-cmp -O1 -g"
# Checks only compile: coverage hooks resolve only against the fuzzing runtime.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
  -DCMAKE_CXX_FLAGS="$flags" -DCORVANE_FUZZERS=ON -DCORVANE_TESTS=OFF \
  -DCORVANE_BENCHMARKS=OFF -DCORVANE_SHELL=stub >/dev/null
cmake --build "$build" --target "${targets[@]}" -j2

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds="$root/fuzz/seeds/$t"
  [[ -d $seeds ]] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "== $t for ${seconds}s"
  log="$build/$t.log"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/fuzz/$t" \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
      -max_len=4096 -use_value_profile=1 "$corpus" >"$log" 2>&1; then
    status=1
    echo "$t FAILED; see $log" >&2
    tail -40 "$log" >&2
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|cov:" "$log" | tail -3 || true
done
exit $status
