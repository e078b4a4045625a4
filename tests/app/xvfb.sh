# Sourced by the program tests that need a real X11 display: `start_xvfb
# WORKDIR` starts a private Xvfb server (its log in WORKDIR/xvfb.log), sets
# `display` to it and `xvfb` to its process id, and stops the script when
# the server does not come up. When the script ends the server is stopped,
# and so is the program whose process id the caller left in `game`.
game=
stop_xvfb() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null || true
}
start_xvfb() {
  local work=$1
  rm -f "$work/display"
  # -displayfd picks a free display and reports it, so parallel runs never race.
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; kill "$xvfb" 2>/dev/null; exit 1; }
  display=":$(head -n1 "$work/display")"
  trap stop_xvfb EXIT
}

# Runs a command (the program, through `env` if it needs more settings) on
# the server with its output in LOG, stopped after two minutes, while DRIVER
# (a command of the caller, given the program's process id as its last
# argument) acts on its window; sets `status` to the program's exit status.
# Usage: run_driven LOG "DRIVER [ARG...]" COMMAND [ARG...]
run_driven() {
  local log=$1
  local -a driver
  read -r -a driver <<<"$2"
  shift 2
  env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER=x11 timeout 120 "$@" >"$log" 2>&1 &
  game=$!
  "${driver[@]}" "$game" &
  local helper=$!
  status=0
  wait "$game" || status=$?
  game=
  wait "$helper" 2>/dev/null || true
}
