#!/usr/bin/env bash
# The picture example run as a batch run where no display can be opened, in
# a folder of its own: every save reports status 0, and the files it wrote
# read back. Arguments: the example and the checker.
set -uo pipefail
program=$1 check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZELK_BATCH=1 timeout 60 "$program" \
  >out.txt 2>err.txt
status=$?
cat out.txt
if [[ $status -ne 0 ]]; then
  echo "FAIL the example ended with status $status"
  cat err.txt
  exit 1
fi
if [[ $(grep -c ": status 0$" out.txt) -ne 3 ]]; then
  echo "FAIL not every save reported status 0"
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$check" "$work"
