#!/usr/bin/env bash
# Runs gearfront in a real X11 window on a private Xvfb server, twice: once a
# click on the main menu's "exit" button and once the Escape key (the back
# key) must end the program, with status 0 (a run that does not end is
# stopped after two minutes, with status 124).
# The click and the key go to the window as X events, the way a window
# manager hands them on. Beside the program, short-lived windows come and go
# all the time, so the driver surely sends to a window that was listed and is
# gone (as the program's own short-lived start-up window can be on a busy
# machine): the run must still end with status 0, and the driver's log must
# show that it met such a window.
# Usage: menu-exit-run.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"

# Keeps one short-lived top-level window beside the program's until the
# program (whose process id is the argument) ends: each is replaced by a new
# one a fraction of a millisecond after it was made, so a window listed by the
# driver is mostly gone before the driver's events reach it.
churn() {
  DISPLAY="$display" PYTHONPATH="$(dirname "$0")" /usr/bin/python3 - "$1" <<'PY'
import os, sys, time
from xwindows import display, root, x11

game = int(sys.argv[1])
window = x11.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
while os.path.exists("/proc/%d" % game):
    new = x11.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
    x11.XDestroyWindow(display, window)
    x11.XSync(display, 0)
    window = new
    time.sleep(0.0002)
PY
}

# Sends the X events to every top-level window until the program (whose
# process id is the second argument) ends: the menu ignores a click until its
# preload is in, so the click is repeated. Its errors go to WORKDIR/WAY.driver.log.
send() {
  churn "$2" &
  DISPLAY="$display" PYTHONPATH="$(dirname "$0")" /usr/bin/python3 - "$1" "$2" 2>"$work/$1.driver.log" <<'PY'
import ctypes, os, sys, time
from xwindows import display, root, windows, wait_for_window, x11

what, game = sys.argv[1], int(sys.argv[2])

class XKeyEvent(ctypes.Structure):
    # The layout XKeyEvent and XButtonEvent share (Xlib.h); padded to an XEvent.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("code", ctypes.c_uint), ("same_screen", ctypes.c_int),
                ("pad", ctypes.c_long * 24)]

KeyPress, KeyRelease, ButtonPress, ButtonRelease, MotionNotify = 2, 3, 4, 5, 6
masks = {KeyPress: 1, KeyRelease: 2, ButtonPress: 4, ButtonRelease: 8, MotionNotify: 64}

def event(kind, window, x=0, y=0, code=0, state=0):
    e = XKeyEvent(type=kind, send_event=1, display=display, window=window, root=root, x=x, y=y,
                  x_root=x, y_root=y, code=code, state=state, same_screen=1)
    x11.XSendEvent(display, window, 1, masks[kind], ctypes.byref(e))
    x11.XFlush(display)

wait_for_window()
# The exit button sits at half the width and a fifth of the height from the
# bottom of the 1136 x 640 design area, which the window shows at scale 1.
x, y = 568, 640 - 128
escape = x11.XKeysymToKeycode(display, 0xff1b)
while os.path.exists("/proc/%d" % game):
    for window in windows():
        if what == "exit":
            event(MotionNotify, window, x, y)
            event(ButtonPress, window, x, y, code=1)
            event(ButtonRelease, window, x, y, code=1, state=1 << 8)
        else:
            event(KeyPress, window, code=escape)
            event(KeyRelease, window, code=escape)
    time.sleep(0.25)
PY
  wait
}

for way in exit escape; do
  # No frame limit: only the game itself can end the run (or the timeout).
  run_driven "$work/$way.log" "send $way" "$program" --virtual-clock
  if [[ $status -ne 0 ]]; then
    echo "$way: the program ended with status $status; its log, then the driver's:"
    cat "$work/$way.log" "$work/$way.driver.log"
    exit 1
  fi
  sent_to_gone=$(grep -c "ignored BadWindow from request 25 " "$work/$way.driver.log" || true)
  if [[ $sent_to_gone -eq 0 ]]; then
    echo "$way: the driver never sent to a window gone since it was listed; its log:"
    cat "$work/$way.driver.log"
    exit 1
  fi
  echo "$way: the program ended with status 0 ($sent_to_gone events went to windows already gone)"
done
