#!/usr/bin/env bash
# Installs the Debian packages that are missing: with "play" (the default) what the game needs to
# build and run, with "test" also what the tests need, with "bench" what the benchmarks build
# with and measure against.
set -euo pipefail

packages=(build-essential make cmake pkg-config libpng-dev zlib1g-dev libsdl2-dev libcairo2-dev
          fonts-dejavu-core)
# The fuzz targets need clang with libFuzzer and the sanitizer runtimes of its version; the
# programs are tested on a virtual X screen, driven through its test extension, once under a
# window manager.
test_packages=(libgtest-dev sox libsndfile1-dev clang libclang-rt-dev clang-tidy xvfb openbox
               libx11-dev libxtst-dev)
bench_packages=(libbenchmark-dev libpixman-1-dev libsndfile1-dev valgrind xvfb)
case "${1:-play}" in
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing packages and no sudo: ${missing[*]}" >&2
  exit 1
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
