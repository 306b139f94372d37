#!/usr/bin/env bash
# Measures the game on the real host against the floor program, side by side in one private X
# server (1280x1024x24, no GPU), the two alternated, REPS times each:
#   processor share (all threads) and the X server's share on the title, in play without input
#   and in play with the pointer moving; presents a second; pointer move to the frame showing it
#   (on the game's own crosshair); start to the first picture; peak memory and threads; and
#   PlayTone to sound through the audio callback (SDL's disk driver).
# Play windows start after the wave has flown out, each in a game of its own; a window in which
# the man died is thrown away and the run repeated. The floor is the paced one (at most one
# present a refresh, as the game presents); FLOOR=zaphive_floor takes the unpaced one. The pointer
# moves at 100 events a second (moving) or at N (movingN: 60, 250, 1000); wake-ups are the
# voluntary switches of every thread but the audio's, a second and per pointer event. Prints one
# table: game, floor and the ratio of their medians, min/median/max; then, for the processor
# figures, the ratio of each pair (a game run and the floor run beside it), min/median/max.
#   bench/measure.sh [BUILD_DIR [GAME]]   (default build; GAME defaults to BUILD_DIR/zaphive)
#   REPS=5 WINDOW=5 (seconds a figure is measured over) KINDS="play moving60 moving250
#   moving1000 latency" (the play figures to take; the title, the start and the memory come with
#   each)
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
GAME=$(realpath "${2:-$BUILD/zaphive}")
REPS=${REPS:-5}
FLOOR=${FLOOR:-zaphive_paced_floor}
WINDOW=${WINDOW:-5}
if [ -z "${ZAP_INNER:-}" ]; then
  ZAP_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD" "$GAME"
fi
for tool in "$FLOOR" x_probe libpresent_count.so; do
  [ -e "$BUILD/$tool" ] || { echo "measure.sh: $BUILD/$tool is missing" >&2; exit 2; }
done
PROBE=$BUILD/x_probe
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/*.TNT "$WORK"/
# The programs' settings stay with the measurement, not in the player's own file.
export XDG_CONFIG_HOME=$WORK/config
XPID=$(pgrep -x Xvfb -a | awk -v d="${DISPLAY}" '$0 ~ " " d "( |$)" {print $1; exit}')

# Nanoseconds on a processor of every thread of PID so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
# The sum over every thread of PID but SDL's audio thread (which streams to the device even in
# silence) of what the awk program PROGRAM reads from the thread's FILE.
sum_without_audio() {
  local t s=0
  for t in /proc/"$1"/task/*; do
    case "$(cat "$t/comm" 2>/dev/null)" in SDLAudio*) continue ;; esac
    s=$((s + $(awk "$3" "$t/$2" 2>/dev/null || echo 0)))
  done
  echo $s
}
# Nanoseconds on a processor, and voluntary switches (a thread went to sleep and was woken).
cpu_ns_without_audio() { sum_without_audio "$1" schedstat '{print $1}'; }
wakes() { sum_without_audio "$1" status '/^voluntary_ctxt_switches/ {print $2}'; }
presents() { od -An -t u8 "$WORK/count" 2>/dev/null | tr -d ' ' || echo 0; }
# Notes, for program WHO and state STATE, its share of a core, the same without the audio
# thread, the X server's share and presents a second, over SECONDS; held until keep() is called.
# RATE: pointer events a second during it (0: none).
measure() {
  local who=$1 state=$2 pid=$3 rate=${5:-0} a n x p v t0 b o y q u t1
  a=$(cpu_ns "$pid"); n=$(cpu_ns_without_audio "$pid"); x=$(cpu_ns "$XPID"); p=$(presents)
  v=$(wakes "$pid")
  t0=$(date +%s%N)
  sleep "$4"
  b=$(cpu_ns "$pid"); o=$(cpu_ns_without_audio "$pid"); y=$(cpu_ns "$XPID"); q=$(presents)
  u=$(wakes "$pid")
  t1=$(date +%s%N)
  awk -v w="$who" -v s="$state" -v a="$a" -v b="$b" -v n="$n" -v o="$o" -v x="$x" -v y="$y" \
    -v p="$p" -v q="$q" -v v="$v" -v u="$u" -v r="$rate" -v t="$((t1 - t0))" -v k="$PAIR" 'BEGIN {
      printf "%s %s_cpu %.2f %s\n%s %s_cpu_without_audio %.2f %s\n", w, s, 100 * (b - a) / t, k, w, s, 100 * (o - n) / t, k
      printf "%s %s_x %.2f %s\n%s %s_presents %.1f %s\n", w, s, 100 * (y - x) / t, k, w, s, (q - p) * 1e9 / t, k
      printf "%s %s_wakes_per_s %.1f %s\n", w, s, (u - v) * 1e9 / t, k
      if (r > 0) printf "%s %s_wakes_per_event %.2f %s\n", w, s, (u - v) / (r * t / 1e9), k
    }' >"$WORK/pending"
}
keep() { cat "$WORK/pending" >>"$WORK/results"; }
# The man is alive while the window is not mostly black (death clears round him, the game-over
# screen clears everything); the death sequence has 3 s to get there.
alive() {
  sleep 3
  [ "$("$PROBE" black "$1" || echo 100)" -lt 80 ]
}
note() { echo "$1 $2 $3 $PAIR" >>"$WORK/results"; }  # program figure value pair

# One run of a program (game or floor): its start, the title, then after the wave one play
# figure (KIND: play, moving or latency), kept only when the man is still alive after it; each
# figure from a fresh game, since the man is stung 7-30 s after the key when nobody shoots.
run() {
  local who=$1 cmd=$2 name=$3 kind=$4 start pid shown win m
  : >"$WORK/count"
  start=$(date +%s%N)
  (cd "$WORK" && exec env LD_PRELOAD="$BUILD/libpresent_count.so" ZAP_PRESENT_COUNT="$WORK/count" \
    "$cmd" >/dev/null 2>>"$WORK/errors") &
  pid=$!
  # "content NS ID": the moment the first picture showed, and the window showing it.
  read -r _ shown win < <("$PROBE" firstframe "$name" 30 --look=rows | grep '^content ') || {
    echo "measure.sh: no window from $cmd" >&2
    kill $pid
    return 1
  }
  note "$who" start_ms "$(((shown - start) / 1000000))"
  sleep 1
  measure "$who" title $pid "$WINDOW"
  keep
  # The crosshair waits away from the man and from the latency probe's two places.
  xdotool mousemove --window "$win" 480 300 key space
  sleep 4.5  # the wave takes 69 clock steps
  case $kind in
    play)
      measure "$who" play $pid "$WINDOW"
      alive "$win" && keep
      ;;
    moving*)
      local rate=${kind#moving}
      rate=${rate:-100}
      "$PROBE" wiggle "$win" "$(awk -v w="$WINDOW" 'BEGIN {print w + 0.6}')" --circle=upper \
        --rate="$rate" &
      local wiggle=$!
      sleep 0.3
      measure "$who" "$kind" $pid "$WINDOW" "$rate"
      wait $wiggle
      alive "$win" && keep
      ;;
    latency)
      # "samples N median_ms M p95_ms P min_ms A max_ms B"
      if m=$("$PROBE" latency "$win" 60 150 400 810 400 --until=change) && alive "$win"; then
        note "$who" latency_median_ms "$(echo "$m" | awk '{print $4}')"
        note "$who" latency_p95_ms "$(echo "$m" | awk '{print $6}')"
      fi
      ;;
  esac
  note "$who" peak_mb "$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/$pid/status)"
  note "$who" threads "$(awk '/Threads/ {print $2}' /proc/$pid/status)"
  "$PROBE" close "$win" >/dev/null
  wait $pid || true
}

count() { awk -v w="$1" -v f="$2" '$1 == w && $2 == f' "$WORK/results" 2>/dev/null | wc -l; }
KINDS=${KINDS:-play moving60 moving250 moving1000 latency}
figures="title_cpu title_cpu_without_audio title_x title_presents title_wakes_per_s"
for kind in $KINDS; do
  case $kind in
    latency) figures="$figures latency_median_ms latency_p95_ms" ;;
    *) figures="$figures ${kind}_cpu ${kind}_cpu_without_audio ${kind}_x ${kind}_presents
         ${kind}_wakes_per_s"
       [ "$kind" = play ] || figures="$figures ${kind}_wakes_per_event" ;;
  esac
done
figures="$figures start_ms peak_mb threads"
PAIR=0
for kind in $KINDS; do
  figure=${kind}_cpu
  [ "$kind" = latency ] && figure=latency_median_ms
  for attempt in $(seq 1 $((REPS * 3))); do
    [ "$(count game "$figure")" -ge "$REPS" ] && break
    PAIR=$((PAIR + 1))
    echo "$kind, run $attempt: game, floor (load $(cut -d' ' -f1 /proc/loadavg))" >&2
    run game "$GAME" ZAPHIVE "$kind" || true
    # Beside every game run, so each pair is measured under the same load.
    run floor "$BUILD/$FLOOR" "ZAPHIVE floor" "$kind" || true
  done
done

# Two figures: a tone while the callback runs, and one that wakes it from its sleep in silence.
tone=$("$BUILD/zaphive_bench" --benchmark_filter=PlayToneToSound --benchmark_format=json \
  2>/dev/null | awk -F: '/"p95_ms"/ {gsub(/[ ,]/, "", $2); printf "%.2f ", $2}') || tone=
read -r tone_awake tone_asleep <<<"$tone" || true

printf "%-20s %-24s %-24s %s\n" figure "game min/median/max" "floor min/median/max" ratio
for f in $figures; do
  awk -v f="$f" -v a=game -v b=floor -v num=game -v fcol=2 -v col=3 \
    -f "$(dirname "$0")/min_med_max.awk" "$WORK/results"
done
printf "%-20s %-24s\n" playtone_p95_ms "${tone_awake:--}" playtone_from_sleep_p95_ms "${tone_asleep:--}"
echo "game / floor, pair by pair (min/median/max of the ratios):"
for f in $figures; do
  case $f in *_cpu | *_cpu_without_audio | *_wakes_per_event) ;; *) continue ;; esac
  awk -v f="$f" -f "$(dirname "$0")/pair_ratios.awk" "$WORK/results"
done
echo "load (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -s "$WORK/errors" ] && { echo "standard error of the programs:"; sort -u "$WORK/errors"; }
exit 0
