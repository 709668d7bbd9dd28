#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers, build-fuzz/), replays every seed and regression input kept in
# tests/fuzz/corpus, then fuzzes each target for SECONDS, all in parallel.
#   scripts/fuzz.sh SECONDS [target...]
# Targets: reply_fuzz menu_text_fuzz answers_fuzz settings_fuzz player_fuzz zrec_fuzz axis_fuzz
# post_fuzz contour_fuzz gridding_fuzz surface_fuzz (default: all).
# New inputs collect in build-fuzz/corpus/<target>; a crash, leak or slow
# input is written to build-fuzz/findings/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [target...]}
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] ||
  targets=(reply_fuzz menu_text_fuzz answers_fuzz settings_fuzz player_fuzz zrec_fuzz axis_fuzz post_fuzz
    contour_fuzz gridding_fuzz surface_fuzz)

scripts/install-deps.sh
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target zelk_fuzz_targets

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every kept input first: a regression shows at once.
for t in "${targets[@]}"; do
  echo "== $t: replaying tests/fuzz/corpus/$t"
  "$dir/tests/fuzz/$t" tests/fuzz/corpus/"$t"/* 2>"$dir/$t.replay.log" ||
    { tail -40 "$dir/$t.replay.log"; echo "$t: a kept input fails"; exit 1; }
done

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t"
  "$dir/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$t/" \
    "$dir/corpus/$t" tests/fuzz/corpus/"$t" >"$dir/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$t.log")
    echo "== $t: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    failed=1
    echo "== $t: FOUND something (build-fuzz/findings/$t/)"
    grep -E "ERROR|SUMMARY|Test unit written" "$dir/$t.log" | head -20 || true
  fi
done
exit "$failed"
