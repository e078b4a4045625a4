#!/usr/bin/env bash
# Runs gearfront with command lines a user gets wrong, and with a relative
# --screenshot from another directory, and checks what it says and does.
# Usage: command-line-run.sh PROGRAM
set -uo pipefail
program=$1
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect STATUS MESSAGE ARGS...: run from $work with no display, the program
# ends with STATUS and says MESSAGE.
expect() {
  local want=$1 message=$2
  shift 2
  local output status
  output=$(cd "$work" && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" 2>&1)
  status=$?
  if [[ $status -ne $want ]] || ! grep -qF -- "$message" <<<"$output"; then
    echo "FAIL: gearfront $*: expected status $want and '$message', got $status:"
    echo "$output"
    failed=1
  fi
}

expect 1 "--frames needs a value" --headless --frames
expect 1 "--screenshot needs a value" --screenshot
expect 1 "--frames needs a whole number from 1 to 2147483647, not '0'" --frames 0
expect 1 "--size needs WIDTHxHEIGHT" --size 640
expect 1 "--size 99999x99999 is beyond what the GL surface allows (at most 16384x16384)" --headless --size 99999x99999
expect 1 "unknown option --fast" --fast
expect 1 "unexpected argument 'level1': the program takes only options" --headless level1
expect 1 "--resources $work/no-such-folder is not a folder" --headless --frames 1 --resources no-such-folder
expect 1 "--screenshot needs --frames N" --headless --screenshot out.png
expect 0 "last frame written to $work/out.png" --headless --frames 2 --screenshot out.png
[[ -s "$work/out.png" ]] || { echo "FAIL: the relative --screenshot did not land in the working directory"; failed=1; }
# Without a display the program runs its default frames, so a screenshot needs no --frames.
expect 0 "last frame written to $work/default.png" --screenshot default.png
[[ -s "$work/default.png" ]] || { echo "FAIL: the headless default run wrote no screenshot"; failed=1; }

[[ $failed -eq 0 ]] && echo "command-line mistakes are named, relative paths are the caller's"
exit $failed
