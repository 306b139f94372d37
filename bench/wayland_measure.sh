#!/usr/bin/env bash
# Threads and peak memory of the game on X11 and on Wayland, side by side: a private Xvfb, and
# weston's X11 backend nested in another Xvfb (pixman, no GPU, private XDG_RUNTIME_DIR),
# alternated, REPS times each, with the floor program (SDL's own window surface) beside them on
# X11; SDL 2.26 gives the floor no window surface on Wayland, where it cannot run. A run: the window up, 2 s of title, a key, 6 s of play with the pointer still, then the
# program's VmHWM and thread count, then SIGTERM (which ends it as the close does). Prints one
# table, min/median/max, and the ratio of each Wayland median to the X11 one.
#   bench/wayland_measure.sh [BUILD_DIR]   REPS=5
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
REPS=${REPS:-5}
for tool in zaphive zaphive_floor x_probe; do
  [ -e "$BUILD/$tool" ] || { echo "wayland_measure.sh: $BUILD/$tool is missing" >&2; exit 2; }
done
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
cp "$BUILD"/*.TNT "$WORK"/
mkdir -m 700 "$WORK/runtime" "$WORK/config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null XDG_CONFIG_HOME=$WORK/config

# A private X server, its display in the variable named $2 (not in a subshell, which would keep
# its process from the clean-up).
start_x() {
  local fd=$WORK/display.$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd" >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do [ -s "$fd" ] && break; sleep 0.1; done
  printf -v "$2" ":%s" "$(cat "$fd")"
}
start_x plain X11
start_x nested NESTED
DISPLAY=$NESTED XDG_RUNTIME_DIR=$WORK/runtime weston --backend=x11-backend.so --use-pixman \
  --debug --no-config --idle-time=0 --width=1280 --height=1024 --socket=wayland-bench \
  >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -S "$WORK/runtime/wayland-bench" ] && break; sleep 0.1; done
WESTON_WINDOW=$(DISPLAY=$NESTED timeout 30 xdotool search --sync --onlyvisible --class '^Weston Compositor$' | head -1)
on_weston() { env XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=wayland-bench "$@"; }

# The place "x y" of the top-level window titled $1 on weston's output, once it is there.
weston_place() {
  local place=""
  for _ in $(seq 60); do
    place=$(on_weston timeout 10 weston-debug scene-graph 2>/dev/null |
      awk -v t="top-level window '$1' of" 'index($0, t) {f = 1; next}
        f && /position:/ {gsub(/[(),]/, " "); print $2, $3; exit}')
    [ -n "$place" ] && break
    sleep 0.5
  done
  echo "$place"
}

# One run of program $2 (window title $3) on $1 (x11 or wayland).
run() {
  local where=$1 cmd=$2 title=$3 pid place
  if [ "$where" = x11 ]; then
    (cd "$WORK" && DISPLAY=$X11 exec "$cmd" >/dev/null 2>>"$WORK/errors") &
    pid=$!
    local win
    # "content NS ID": the window, once it shows its first picture.
    read -r _ _ win < <(DISPLAY=$X11 "$BUILD/x_probe" firstframe "$title" 30 | grep '^content ') || {
      echo "wayland_measure.sh: no window from $cmd" >&2
      kill $pid
      return 1
    }
    sleep 2
    DISPLAY=$X11 xdotool mousemove --window "$win" 480 300 key space
  else
    (cd "$WORK" && DISPLAY= SDL_VIDEODRIVER=wayland XDG_RUNTIME_DIR=$WORK/runtime \
      WAYLAND_DISPLAY=wayland-bench exec "$cmd" >/dev/null 2>>"$WORK/errors") &
    pid=$!
    place=$(weston_place "$title")
    [ -n "$place" ] || { echo "wayland_measure.sh: no window from $cmd" >&2; kill $pid; return 1; }
    sleep 2
    read -r x y <<<"$place"
    DISPLAY=$NESTED xdotool mousemove --window "$WESTON_WINDOW" $((x + 480)) $((y + 300)) key space
  fi
  sleep 6
  echo "$where $(basename "$cmd") peak_mb $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/$pid/status)" >>"$WORK/results"
  echo "$where $(basename "$cmd") threads $(awk '/Threads/ {print $2}' /proc/$pid/status)" >>"$WORK/results"
  kill -TERM $pid
  wait $pid || true
}

for rep in $(seq "$REPS"); do
  echo "run $rep of $REPS" >&2
  run x11 "$BUILD/zaphive" ZAPHIVE || true
  run wayland "$BUILD/zaphive" ZAPHIVE || true
  run x11 "$BUILD/zaphive_floor" "ZAPHIVE floor" || true
done

printf "%-8s %-14s %-20s %-20s %s\n" figure program "x11 min/med/max" "wayland min/med/max" "wayland/x11"
for prog in zaphive zaphive_floor; do
  for f in peak_mb threads; do
    awk -v p="$prog" -v f="$f" -v a=x11 -v b=wayland -v num=wayland -v fcol=3 -v col=4 \
      -f "$(dirname "$0")/min_med_max.awk" "$WORK/results"
  done
done
[ -s "$WORK/errors" ] && { echo "standard error of the programs:"; sort -u "$WORK/errors"; }
exit 0
