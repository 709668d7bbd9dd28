#!/usr/bin/env bash
# A client program started where no display can be opened ends with status 1
# and one line saying what is missing and how to run it (not the toolkit's
# abort and core dump); a platform named explicitly still starts without a
# display, and a batch run (ZELK_BATCH=1) needs none. Arguments: the client
# programs to start.
set -uo pipefail
ulimit -c 0
failed=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

# expect NAME PATTERN PROGRAM ENV...: status 1, one line matching PATTERN.
expect() {
  local name=$1 pattern=$2 program=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$program" </dev/null \
    >/dev/null 2>"$err"
  local status=$?
  local lines
  lines=$(wc -l <"$err")
  if [[ $status -ne 1 || $lines -ne 1 ]] || ! grep -qE "$pattern" "$err"; then
    echo "FAIL $name ($(basename "$program")): status $status, $lines lines:"
    cat "$err"
    failed=1
  else
    echo "ok   $name ($(basename "$program")): $(cat "$err")"
  fi
}

for program in "$@"; do
  name=$(basename "$program")
  expect "no display" \
    "^$name: cannot show its windows: no display \(DISPLAY and WAYLAND_DISPLAY are not set\); .*xvfb-run -a $program\), or unattended with ZELK_BATCH=1\$" \
    "$program"
  expect "a display that is not there" "the display could not be opened \(DISPLAY=:9876\).*xvfb-run" \
    "$program" DISPLAY=:9876
  expect "the X platform named, no display" "no display .* for QT_QPA_PLATFORM=xcb.*xvfb-run" \
    "$program" QT_QPA_PLATFORM=xcb

  # The offscreen platform needs no display: the program runs until stopped.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 3 "$program" </dev/null \
    >/dev/null 2>"$err"
  status=$?
  if [[ $status -ne 124 ]] || grep -q "cannot show its windows" "$err"; then
    echo "FAIL offscreen ($name): status $status:"
    cat "$err"
    failed=1
  else
    echo "ok   offscreen ($name): still running after 3 s"
  fi

  # A batch run asks for no display and ends by itself (the example asks
  # nothing; Sondel's first question finds no answer).
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZELK_BATCH=1 timeout 20 "$program" \
    </dev/null >/dev/null 2>"$err"
  status=$?
  if [[ $status -ne 0 && $status -ne 2 ]] || grep -q "cannot show its windows" "$err"; then
    echo "FAIL batch ($name): status $status:"
    cat "$err"
    failed=1
  else
    echo "ok   batch ($name): ended by itself, status $status"
  fi
done
exit $failed
