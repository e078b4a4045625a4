# Sourced by the scripts that synthesise sounds: stops with a message naming
# `$1` when ffmpeg is missing, and gives `exact`, the flags that keep a file
# identical from run to run (bit-exact encoders, no metadata), `ff`, a quiet
# ffmpeg that overwrites its output, `aac`, the output flags of the game's
# mono 48 kbit/s AAC files, `wav`, those of the synthesised sound before it
# is levelled, and `level`, which levels and encodes it.
require_ffmpeg() {
  command -v ffmpeg >/dev/null && return
  echo "$1: ffmpeg is missing (apt-get install -y ffmpeg)" >&2
  exit 1
}
exact=(-map_metadata -1 -fflags +bitexact -flags:a +bitexact)
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
aac() { echo -ac 1 -c:a aac -b:a 48k "${exact[@]}"; }

wav() { echo -ac 1 -c:a pcm_f32le; }

# One loudness for every effect and a lower one for the music, so effects
# stand out over it: the RMS, in dBFS, of the loudest fifth of a second,
# silence after the end counting (so a click is not levelled as loud as a
# held tone).
effect_level=-16
music_level=-22

# loudest FILE: that level of the file, measured on a 20 ms grid: the mean
# square of each 882-sample hop, summed over every run of ten.
loudest() {
  ffmpeg -hide_banner -loglevel error -i "$1" \
    -af "aresample=44100,asetnsamples=n=882:p=1,astats=metadata=1:reset=1,ametadata=mode=print:key=lavfi.astats.Overall.RMS_level:file=-" \
    -f null - |
    awk -F= '/RMS_level/ { hop[n++] = ($2 == "-inf") ? 0 : 10 ^ ($2 / 10) }
             END {
               for (i = 0; i < n; i++) {
                 sum = 0
                 for (j = i; j < i + 10 && j < n; j++) sum += hop[j]
                 if (sum > best) best = sum
               }
               printf "%.2f\n", 10 * log(best / 10) / log(10)
             }'
}

# level KIND IN OUT [loop]: IN (a WAV) brought to the loudness of its kind,
# "effect" or "music", and encoded to OUT. An effect passes a limiter so a
# levelled crack cannot clip. What the limiter and the encoder take away is
# measured on the encoded file and made up once. A loop is made at 44160 Hz
# and played back at 44100 Hz: its 8 s become exactly 345 AAC frames, so the
# encoder pads no silence onto its end to click where it starts again.
level() {
  local target=$effect_level rate="" codec
  codec=$(aac)
  if [ "$1" = music ]; then
    target=$music_level
    # Music keeps more of its highs than the effects do.
    codec=${codec/48k/64k}
  fi
  [ "${4:-}" = loop ] && rate="asetrate=44100,"
  local gain
  gain=$(awk -v t="$target" -v m="$(loudest "$2")" 'BEGIN { printf "%.2f", t - m }')
  for pass in first last; do
    local filters="${rate}volume=${gain}dB"
    [ "$1" = effect ] && filters="$filters,alimiter=limit=0.97:attack=1:release=30:level=0:latency=1"
    ff -i "$2" -af "$filters" $codec "$3"
    [ $pass = last ] && break
    gain=$(awk -v g="$gain" -v t="$target" -v m="$(loudest "$3")" 'BEGIN { printf "%.2f", g + t - m }')
  done
}
