#!/usr/bin/env bash
# Runs gearfront in a real X11 window on a private Xvfb server and checks that
# its last frame is the same picture as a headless run's.
# Usage: windowed-run.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"
rm -f "$work"/window.png "$work"/headless.png

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"

frames=(--frames 30 --virtual-clock)
# Each run as a new player: a save file left by the other would show the
# tutorials in another state.
rm -rf "$work/data-window" "$work/data-headless"
env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$work/data-window" \
  "$program" "${frames[@]}" --screenshot "$work/window.png"
env -u DISPLAY SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$work/data-headless" \
  "$program" --headless "${frames[@]}" --screenshot "$work/headless.png"

if ! cmp -s "$work/window.png" "$work/headless.png"; then
  echo "the windowed frame differs from the headless one: $work/window.png vs $work/headless.png"
  exit 1
fi
echo "windowed and headless frames match"
