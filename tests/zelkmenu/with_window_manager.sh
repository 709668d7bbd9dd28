#!/bin/sh
# Runs a test program on an X server of its own, 1280 x 1024, with openbox
# as its window manager. Without openbox the test is skipped (status 77).
command -v openbox >/dev/null 2>&1 || { echo "openbox is not installed"; exit 77; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  "$@"
  status=$?
  kill $manager
  exit $status' sh "$@"
