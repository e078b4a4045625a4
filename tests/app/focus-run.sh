#!/usr/bin/env bash
# Runs gearfront in a real X11 window on a private Xvfb server and, while it
# runs, gives the input focus to another window, as a player who clicks
# another program does. A window that lost the focus but is still seen goes
# on playing and drawing, so a run of a fixed number of frames on the real
# clock ends by itself with status 0; a paused one would only be stopped by
# the timeout (status 124).
# Usage: focus-run.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"

# Focuses the program's window, then a window of its own, which it keeps
# open until the program (whose process id is the argument) ends.
focus_elsewhere() {
  DISPLAY="$display" PYTHONPATH="$(dirname "$0")" /usr/bin/python3 - "$1" <<'PY'
import ctypes, os, sys, time
from xwindows import display, root, windows, wait_for_window, x11

game = int(sys.argv[1])
# A window not yet viewable refuses the focus: xwindows notes the error and
# the driver goes on, as it does for a window gone since it was listed.
wait_for_window()
RevertToParent, CurrentTime = 2, 0
for window in windows():
    x11.XSetInputFocus(display, window, RevertToParent, CurrentTime)
x11.XSync(display, 0)
time.sleep(1)
other = x11.XCreateSimpleWindow(display, root, 0, 0, 200, 200, 0, 0, 0xffffff)
x11.XMapRaised(display, other)
x11.XSync(display, 0)
while os.path.exists("/proc/%d" % game):
    x11.XSetInputFocus(display, other, RevertToParent, CurrentTime)
    x11.XSync(display, 0)
    time.sleep(0.25)
PY
}

rm -rf "$work/data"
run_driven "$work/focus.log" focus_elsewhere env XDG_DATA_HOME="$work/data" "$program" --frames 600
if [[ $status -ne 0 ]]; then
  echo "the program ended with status $status after losing the focus; its log:"
  cat "$work/focus.log"
  exit 1
fi
echo "the program played on without the focus and ended with status 0"
