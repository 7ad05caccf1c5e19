#!/usr/bin/env bash
# Installs every Debian package Corvane needs to build, test and run. Idempotent: packages that
# are already present are not touched, and nothing runs apt-get when all are there.
set -euo pipefail

packages=(
  # toolchain and test tools
  g++ cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries of the portable core
  libbrotli-dev brotli nlohmann-json3-dev
  # Linux window shell
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # GUI tests and the run command: a virtual display, screenshots, a local TLS certificate authority
  xvfb xauth xdotool imagemagick libgl1-mesa-dri fonts-dejavu-core ca-certificates openssl python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
# node runs the page-script tests; the machine may carry its own build of it, so only install
# Debian's when there is none.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]} == 0)); then
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: these Debian packages are missing and installing them needs root:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
