#!/usr/bin/env bash
# Builds Corvane and runs every test: unit tests, page-script tests, end-to-end tests in the real
# engine under a virtual display, and the format check. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${CORVANE_BUILD_DIR:-$root/build}

bash scripts/install-deps.sh
[[ -x tests/gui/setup-ca.sh ]] && bash tests/gui/setup-ca.sh
if [[ -f tests/capabilities/package.json ]]; then
  (cd tests/capabilities && { npm ci --no-audit --no-fund --silent || npm install --no-audit --no-fund --silent; })
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
# Tests run in parallel with each other except the end-to-end ones, which share one display each.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE gui
if ctest --test-dir "$build" -N -L gui | grep -q 'Total Tests: [1-9]'; then
  ctest --test-dir "$build" --output-on-failure -L gui
fi
