#!/usr/bin/env bash
# fuzz/run_fuzz.sh [SECONDS] [TARGET...]
# Builds the libFuzzer targets with clang-16 (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for SECONDS (default 30), several at once up to the number of
# cores, each with its dictionary fuzz/TARGET.dict where there is one. Fails when any target
# finds something: a crash, a sanitizer report, a leak, a timeout or running out of memory. Each target's log, the inputs it found and any crash input are kept
# in build-fuzz/fuzz-runs/TARGET/. Environment: ZAP_FUZZ_BUILD (build folder), ZAP_FUZZ_JOBS
# (targets at once), ZAP_FUZZ_CXX (a clang with libFuzzer, default clang++-16).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift $(($# > 0 ? 1 : 0))
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi
build=${ZAP_FUZZ_BUILD:-build-fuzz}
jobs=${ZAP_FUZZ_JOBS:-$(nproc)}
cxx=${ZAP_FUZZ_CXX:-clang++-16}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DZAPHIVE_FUZZ=ON -DZAPHIVE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$((jobs < 6 ? jobs : 6))"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets <"$build/fuzz/targets.txt"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target: the committed seeds are read, what it finds goes into its own corpus. Paths are
# absolute, since the targets work in a private folder of their own.
run_one() {
  local target=$1
  local dir=$build/fuzz-runs/$target
  mkdir -p "$dir/corpus" "$dir/findings"
  local here
  here=$(realpath "$dir")
  local status=0
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="$PWD/fuzz/$target.dict")
  "$(realpath "$build/fuzz/${target}_fuzz")" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$here/findings/" \
    "${dict[@]}" "$here/corpus" "$PWD/fuzz/corpus/$target" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

for target in "${targets[@]}"; do
  [ -x "$build/fuzz/${target}_fuzz" ] || { echo "no fuzz target '$target'" >&2; exit 2; }
  [ -d "fuzz/corpus/$target" ] || { echo "no seeds in fuzz/corpus/$target" >&2; exit 2; }
  # Findings are those of this run; an earlier run's are gone with its log.
  rm -rf "$build/fuzz-runs/$target/status" "$build/fuzz-runs/$target/findings"
done

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  dir=$build/fuzz-runs/$target
  status=$(cat "$dir/status" 2>/dev/null || echo missing)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  findings=$(find "$dir/findings" -type f | wc -l)
  printf '%-16s %8s runs in %ss, exit %s, %s finding(s)\n' "$target" "${runs:-?}" "$seconds" \
    "$status" "$findings"
  if [ "$status" != 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    echo "--- $dir/log (end) ---"
    tail -n 40 "$dir/log"
  fi
done
exit "$failed"
