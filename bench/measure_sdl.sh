#!/bin/sh
# Measures the real host under a private X server: processor share of the zaphive program on its
# title screen, in play without input and in play with the mouse moving; time from start to the
# window's first frame and to its first picture; latency from a pointer move to the frame that
# shows it (the pattern program draws a marker at the driver's position).
#   bench/measure_sdl.sh [BUILD_DIR]     (default build-sdl; needs zaphive, sdl_pattern, x_probe)
set -eu
BUILD=$(cd "${1:-build-sdl}" && pwd)
if [ -z "${ZAP_INNER:-}" ]; then
  ZAP_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD"
fi
export SDL_AUDIODRIVER=dummy
[ -n "${ZAP_RENDER:-}" ] && export SDL_RENDER_DRIVER=$ZAP_RENDER
HZ=$(getconf CLK_TCK)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/*.TNT "$WORK"/

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Processor share of PID over SECONDS, in percent of one core.
share() {
  a=$(cpu_ticks "$1"); t0=$(date +%s%N)
  sleep "$2"
  b=$(cpu_ticks "$1"); t1=$(date +%s%N)
  echo "$a $b $t0 $t1 $HZ" | awk '{printf "%.1f", 100 * ($2 - $1) / $5 / (($4 - $3) / 1e9)}'
}

cd "$WORK"
start=$(date +%s%N)
"$BUILD/zaphive" >/dev/null 2>"$WORK/err" &
GAME=$!
"$BUILD/x_probe" firstframe ZAPHIVE 30 >"$WORK/first"
window=$(awk '/^window/ {print $2}' "$WORK/first")
content=$(awk '/^content/ {print $2}' "$WORK/first")
echo "start to first frame (window shown): $(( (window - start) / 1000000 )) ms"
echo "start to first picture on it:        $(( (content - start) / 1000000 )) ms"
W=$(xdotool search --sync --onlyvisible --name '^ZAPHIVE$' | head -1)
sleep 0.5
echo "title screen, idle, 10 s:            $(share $GAME 10) % of a core"
xdotool key space
sleep 1
echo "play without input, 10 s:            $(share $GAME 10) % of a core"
"$BUILD/x_probe" wiggle "$W" 11 &
WIGGLE=$!
sleep 0.5
echo "play, mouse moving at 100 Hz, 10 s:  $(share $GAME 10) % of a core"
wait $WIGGLE
"$BUILD/x_probe" close "$W"
wait $GAME || echo "zaphive ended with status $?"

"$BUILD/sdl_pattern" >/dev/null 2>&1 &
PATTERN=$!
W=$(xdotool search --sync --onlyvisible --name '^ZAPHIVE$' | head -1)
sleep 0.5
echo "pointer move to frame showing it:    $("$BUILD/x_probe" latency "$W" 200 240 540 720 540)"
"$BUILD/x_probe" close "$W"
wait $PATTERN
