#!/usr/bin/env bash
# Runs gearfront where no GL surface can be made (a display is named, but the
# video driver does not exist) and checks that it says so and fails.
# Usage: no-surface-run.sh PROGRAM
set -uo pipefail
program=$1
output=$(env DISPLAY=:0 SDL_VIDEODRIVER=no-such-driver "$program" --frames 3 2>&1)
status=$?
echo "$output"
if [[ $status -ne 1 ]]; then
  echo "expected exit status 1 without a GL surface, got $status"
  exit 1
fi
grep -q "no OpenGL ES 2.0 surface" <<<"$output" || { echo "the reason was not logged"; exit 1; }
echo "a run without a GL surface fails"
