#!/usr/bin/env bash
# The Unicode example, from C and from Fortran, run as batch runs that save
# its window as each kind of picture file; the checker reads them back.
# Arguments: the checker, then the programs.
set -uo pipefail
check=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
for program in "$@"; do
  name=$(basename "$program")
  for kind in png svg pdf emf; do
    if ! env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZELK_BATCH=1 \
         ZELK_OUTPUT="$name.$kind" timeout 60 "$program" >out.txt 2>err.txt; then
      echo "FAIL $name saving its window as .$kind"
      cat err.txt
      failed=1
    fi
  done
  if QT_QPA_PLATFORM=offscreen "$check" "$work" "$name"; then
    echo "ok $name"
  else
    echo "FAIL $name's files"
    failed=1
  fi
done
exit $failed
