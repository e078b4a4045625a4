# Sourced by the scripts that synthesise sounds: stops with a message naming
# `$1` when ffmpeg is missing, and gives `exact`, the flags that keep a file
# identical from run to run (bit-exact encoders, no metadata), and `ff`, a
# quiet ffmpeg that overwrites its output, and `aac`, the output flags of the
# game's mono 48 kbit/s AAC files.
require_ffmpeg() {
  command -v ffmpeg >/dev/null && return
  echo "$1: ffmpeg is missing (apt-get install -y ffmpeg)" >&2
  exit 1
}
exact=(-map_metadata -1 -fflags +bitexact -flags:a +bitexact)
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
aac() { echo -ac 1 -c:a aac -b:a 48k "${exact[@]}"; }
