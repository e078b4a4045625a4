#!/usr/bin/env bash
# Runs the program as a new player starts it, headless for 60 frames, and checks
# that its last frame is the main menu: the frame shrunk by 4 on each side
# matches the golden the in-process screen test keeps.
# Usage: menu-run.sh PROGRAM GOLDEN
set -euo pipefail
program=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# As a new player: the save file of an earlier run would show the tutorials
# in another state.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/data" "$program" --headless --frames 60 --virtual-clock --screenshot "$work/frame.png"
/usr/bin/python3 - "$work/frame.png" "$golden" <<'PY'
import sys
from PIL import Image, ImageChops
frame = Image.open(sys.argv[1]).convert("RGBA")
golden = Image.open(sys.argv[2]).convert("RGBA")
small = frame.reduce(4)
if small.size != golden.size:
    sys.exit(f"the frame shrinks to {small.size}, the golden is {golden.size}")
worst = max(high for _, high in ImageChops.difference(small, golden).getextrema())
if worst > 3:
    small.save(sys.argv[1] + ".small.png")
    sys.exit(f"the last frame differs from the golden by up to {worst} per channel")
print("the program's last frame is the main menu")
PY
