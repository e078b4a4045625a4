#!/usr/bin/env bash
# Runs gearfront in a real X11 window on a private Xvfb server and checks that
# its last frame is the same picture as a headless run's.
# Usage: windowed-run.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"
rm -f "$work"/display "$work"/window.png "$work"/headless.png

# -displayfd picks a free display and reports it, so parallel runs never race.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
display=":$(head -n1 "$work/display")"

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
