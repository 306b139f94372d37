#!/usr/bin/env bash
# ./zaphive.sh        installs what the game needs, builds the game only, and starts it
# ./zaphive.sh test   installs what is missing, builds everything with warnings as errors, and
#                     runs every test, plain and again under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, the fuzz targets for a short while, and the
#                     window tests once more under ThreadSanitizer
# ./zaphive.sh web    installs what the web page needs, builds it into build-web/page and serves
#                     it on 127.0.0.1 (ZAP_WEB_PORT, 8000 when free)
# ./zaphive.sh hall [OPTIONS]
#                     builds the hall of fame's server and the web page and serves the hall on
#                     127.0.0.1:8080 with SQLite; the options go to zaphive-hall (man 8)
set -euo pipefail
cd "$(dirname "$0")"

# The hall of fame's server, built with the rest: HTTP, SQLite and PostgreSQL's client.
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev fonts-pc
  libwayland-dev libcpp-httplib-dev libsqlite3-dev libpq-dev)
# weston and libdecor's plugin: the window tests' Wayland session and its title bar.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick
  desktop-file-utils appstream groff man-db mandoc dpkg-dev clang-16 libfuzzer-16-dev weston
  libdecor-0-plugin-1-cairo postgresql postgresql-common)
# The web page: Debian's emscripten builds it, Python serves it; the browser tests drive Chromium.
web_packages=(emscripten python3)
browser_test_packages=(chromium python3-websocket)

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

# The window tests and the SDL host's own (CTest labels window and sdl) under ThreadSanitizer: the
# tests where the window, game and audio threads meet, so the build makes only what they run.
tsan_window_tests() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAPHIVE_TESTS=ON -DZAPHIVE_WERROR=ON \
    -DZAPHIVE_TSAN=ON >/dev/null
  cmake --build build-tsan --target sdl_tests window_tests
  # The Wayland smoke test stays in the other two builds: its threads are the X11 tests' own, and
  # under ThreadSanitizer weston's clients are so slow that a bee stings the man before it is done.
  (cd build-tsan && ctest --output-on-failure -j "$jobs" -L '^(sdl|window)$' -E '^WaylandWindow\.')
}

# The page in build-web/page, made with the native build's own tools (the character sets, the
# pictures); Debian's emscripten finds its JavaScript parser only on Debian's node path.
build_web() {
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target fontgen tntpic beeicon layer_check
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZAPHIVE_NATIVE_TOOLS="$PWD/build" >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build build-web
}

# 8000 when it is free, else any free port.
web_port() {
  /usr/bin/python3 -c 'import socket, sys
for port in (8000, 0):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    print(s.getsockname()[1])
    break'
}

jobs=$(nproc)
case "${1:-play}" in
  play)
    install_missing "${build_packages[@]}"
    build build -DZAPHIVE_TESTS=OFF -DZAPHIVE_WERROR=OFF
    cd build && exec ./zaphive
    ;;
  web)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    build_web
    port=${ZAP_WEB_PORT:-$(web_port)}
    echo "ZAPHIVE in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page
    ;;
  hall)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    build build -DZAPHIVE_TESTS=OFF -DZAPHIVE_WERROR=OFF
    build_web
    shift
    exec build/zaphive-hall --listen 127.0.0.1:8080 --page build-web/page --pictures build "$@"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" \
      "${browser_test_packages[@]}"
    # The plain build also builds the web page and runs the browser tests (label web).
    build build -DZAPHIVE_TESTS=ON -DZAPHIVE_WERROR=ON
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DZAPHIVE_TESTS=ON -DZAPHIVE_WERROR=ON -DZAPHIVE_SANITIZE=ON \
      -DZAPHIVE_WEB_TESTS=OFF
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
    fuzz/run_fuzz.sh "${ZAP_FUZZ_SECONDS:-30}"
    tsan_window_tests
    ;;
  *)
    echo "usage: $0 [test|web|hall [OPTIONS]]" >&2
    exit 2
    ;;
esac
