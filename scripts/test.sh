#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh             the normal build (build/)
#   scripts/test.sh --sanitize  the same tests with address and undefined-behaviour
#                               sanitizers (build-sanitize/)
#   scripts/test.sh --werror    the normal build with warnings as errors (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=OFF)
if [[ "${1:-}" == "--werror" ]]; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON)
elif [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON -DZELK_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
