#!/usr/bin/env bash
# Makes the small sounds the audio tests play and decode. The outputs are
# committed, so only someone changing them needs ffmpeg (Debian's package;
# its native AAC encoder makes the ".m4a" files).
#
#   tone.wav     440 Hz sine, 0.2 s, 11025 Hz mono 16-bit PCM
#   tone.ogg     440 Hz sine, 0.5 s, Vorbis
#   tone.m4a     440 Hz sine, 0.5 s, AAC in MP4 (the decoder tests count its zero crossings)
#   damaged.m4a  the first 600 bytes of an AAC file whose index sits at its end: unreadable
set -euo pipefail
out=${1:-$(dirname "$0")/../tests/fixtures/audio}
mkdir -p "$out"

source "$(dirname "$0")/sound/ffmpeg.sh"
require_ffmpeg make-test-sounds
sine() { echo "sine=frequency=440:sample_rate=$1:duration=$2"; }

ff -f lavfi -i "$(sine 11025 0.2)" -ac 1 -c:a pcm_s16le "${exact[@]}" "$out/tone.wav"
ff -f lavfi -i "$(sine 22050 0.5)" -ac 1 -c:a libvorbis -q:a 0 "${exact[@]}" "$out/tone.ogg"
ff -f lavfi -i "$(sine 44100 0.5)" -ac 1 -c:a aac -b:a 32k "${exact[@]}" "$out/tone.m4a"

whole=$(mktemp --suffix=.m4a)
trap 'rm -f "$whole"' EXIT
ff -f lavfi -i "$(sine 44100 1)" -ac 1 -c:a aac -b:a 32k "${exact[@]}" "$whole"
head -c 600 "$whole" >"$out/damaged.m4a"

ls -l "$out"
