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

# dpkg-dev: dpkg-buildflags gives the build Debian's hardening. The hall of fame's server is built
# with the rest: HTTP, SQLite and PostgreSQL's client.
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev fonts-pc
  libwayland-dev dpkg-dev libcpp-httplib-dev libsqlite3-dev libpq-dev)
# weston and libdecor's plugin: the window tests' Wayland session and its title bar; lintian and
# mandoc check the package and its manuals; x11-utils' xprop reads the window's class; the hall's
# tests start a PostgreSQL of their own.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick
  desktop-file-utils appstream groff man-db mandoc lintian x11-utils clang-16 libfuzzer-16-dev
  weston libdecor-0-plugin-1-cairo postgresql postgresql-common)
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

# The tests run with a home planted for them, a player's settings and record in it, which they
# must leave as it was (CTest's TestHome fixture hashes it before and checks it after): a test
# that read it would play full screen, one that wrote there would fail the check.
plant_home() {
  planted=$(mktemp -d "${TMPDIR:-/tmp}/zaphive-planted-home.XXXXXX")
  trap 'rm -rf "$planted"' EXIT
  touch "$planted/.zaphive-planted-home"
  mkdir -p "$planted/.config/zaphive" "$planted/.local/share/zaphive"
  printf 'fullscreen = yes\nvolume = 7\nscaling = smooth\n' >"$planted/.config/zaphive/zaphive.conf"
  printf 'Planted record  \347\003' >"$planted/.local/share/zaphive/BEEHIGH.SCR"
  export HOME=$planted
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
}

# Runs a part of the test command and notes how long it took, for the summary at the end.
part_times=()
timed() {  # timed NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  "$@"
  part_times+=("$name $((SECONDS - start)) s")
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
    build build -DZAPHIVE_TESTS=OFF -DZAPHIVE_WERROR=OFF -DZAPHIVE_HARDEN=ON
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
    plant_home
    # The plain build also builds the web page and runs the browser tests (label web).
    timed "plain build:" build build -DZAPHIVE_TESTS=ON -DZAPHIVE_WERROR=ON -DZAPHIVE_HARDEN=ON
    timed "plain tests:" ctest --test-dir build --output-on-failure -j "$jobs"
    timed "sanitizer build:" build build-sanitize -DZAPHIVE_TESTS=ON -DZAPHIVE_WERROR=ON \
      -DZAPHIVE_SANITIZE=ON -DZAPHIVE_WEB_TESTS=OFF
    timed "sanitizer tests:" ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    timed "fuzz:" fuzz/run_fuzz.sh "${ZAP_FUZZ_SECONDS:-30}"
    timed "ThreadSanitizer window tests:" tsan_window_tests
    printf '%s\n' "${part_times[@]}"
    ;;
  *)
    echo "usage: $0 [test|web|hall [OPTIONS]]" >&2
    exit 2
    ;;
esac
