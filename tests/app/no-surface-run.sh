#!/usr/bin/env bash
# Runs gearfront where no GL surface can be made and checks that it says why
# and fails at once: a display is named but the video driver does not exist;
# a display is named that no server answers (SDL would otherwise fall back to
# a driver that shows nothing, and run unseen until killed).
# Usage: no-surface-run.sh PROGRAM
set -uo pipefail
program=$1
failed=0

# expect_failure REASON_PATTERN ENV_ARGS...: runs the program with the given
# environment and checks for status 1 and the reason within 30 seconds: a
# sanitized start on a loaded machine can take ten, and a run that fell back
# to an unseen driver would end its frames with status 0 anyway.
expect_failure() {
  local reason=$1
  shift
  local output status
  output=$(timeout 30 env "$@" "$program" --frames 30 --screenshot "$work/never.png" 2>&1)
  status=$?
  echo "$output"
  if [[ $status -ne 1 ]]; then
    echo "FAIL ($*): expected exit status 1 within 30 s, got $status"
    failed=1
  elif ! grep -q -- "$reason" <<<"$output"; then
    echo "FAIL ($*): the reason '$reason' was not given"
    failed=1
  fi
  # A display nobody answers is found out before the game reads its data.
  if [[ "$reason" == *"no display could be reached"* ]] && grep -q "resources in" <<<"$output"; then
    echo "FAIL ($*): the data was loaded before the display was tried"
    failed=1
  fi
  if [[ -e "$work/never.png" ]]; then
    echo "FAIL ($*): a frame was written although nothing was shown"
    failed=1
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect_failure "no OpenGL ES 2.0 surface" DISPLAY=:0 SDL_VIDEODRIVER=no-such-driver
expect_failure "no display could be reached (DISPLAY=:99" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99
expect_failure "WAYLAND_DISPLAY=gearfront-stale" -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=gearfront-stale
[[ $failed -eq 0 ]] && echo "runs without a GL surface fail, saying why"
exit $failed
