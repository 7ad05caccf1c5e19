#!/usr/bin/env bash
# Builds the test copy of Corvane. Two build settings differ from the shipped program, nothing
# else: the hosted application's address is the fixture server on this machine, and the local
# content (dist/) is a scripted fixture page, so that the tests can drive the bridge from a local
# origin too. The copy is the whole project configured again in a folder of its own, from a mirror
# of the source tree (symbolic links to every entry but dist/): the address is a compile definition
# of the config layer and the local page is embedded from dist/, so a second executable target in
# the main build could not differ in either without changing the shipped build's libraries.
#   build_app.sh <source dir> <build dir> <app url> <build type> <generator> <local content dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd) build_dir=$2 url=$3 build_type=$4 generator=$5
local_content=$(cd "$6" && pwd)

mirror=$build_dir-source
mkdir -p "$mirror"
for entry in "$source_dir"/* "$source_dir"/.clang-format; do
  name=$(basename "$entry")
  case $name in build*|dist) continue ;; esac
  ln -sfn "$entry" "$mirror/$name"
done
mkdir -p "$mirror/dist"
# Copies that keep their times, so an unchanged page does not rebuild anything.
cp -p "$local_content"/* "$mirror/dist/"

mkdir -p "$build_dir"
cmake -S "$mirror" -B "$build_dir" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCORVANE_APP_URL="$url" -DCORVANE_SHELL=gtk -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF \
  >"$build_dir/configure.log" 2>&1 || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir" --target corvane -j "$(nproc)"
