#!/usr/bin/env bash
# ./zaphive.sh        installs what is missing, builds, and starts the game
# ./zaphive.sh test   installs what is missing, builds, and runs every test, plain and again
#                     under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev fonts-pc)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick
               clang-16 libfuzzer-16-dev)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir"
}

jobs=$(nproc)
case "${1:-play}" in
  play)
    install_missing "${build_packages[@]}" "${test_packages[@]:0:3}"
    build build
    cd build && exec ./zaphive
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DZAPHIVE_SANITIZE=ON
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
    fuzz/run_fuzz.sh "${ZAP_FUZZ_SECONDS:-30}"
    ;;
  *)
    echo "usage: $0 [test]" >&2
    exit 2
    ;;
esac
