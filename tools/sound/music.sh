#!/usr/bin/env bash
# Makes the level's two music themes into assets/audio/music/ (or the folder
# given as the first argument). Like the sound effects they are synthesised
# here from sine tones and noise with a fixed seed, so the project owns them;
# the outputs are committed, and only someone changing them needs ffmpeg.
# Each theme is eight seconds long and ends where it begins, so it loops.
#
#   gamepeace.m4a   while the player builds before the first wave: soft
#                   organ chords C, A minor, F, G, two seconds each, a
#                   pentatonic bell line over them
#   gamebattle.m4a  once the waves come: A minor, F, G, E at 120 beats a
#                   minute, a driving low pulse on the eighths and a snare
#                   on the off-beats
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/music}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/music

# chord ROOT THIRD FIFTH START: three organ notes (two harmonics each) held
# for two seconds from START, swelling in and out so the changes do not click.
chord() {
  local env="between(t,$4,$4+2)*sin(PI*(t-$4)/2)"
  local notes=""
  for f in "$1" "$2" "$3"; do notes="$notes+sin(2*PI*$f*t)+0.3*sin(4*PI*$f*t)"; done
  echo "+($env)*(0$notes)"
}

pad="0$(chord 261.63 329.63 392 0)$(chord 220 261.63 329.63 2)$(chord 174.61 220 261.63 4)$(chord 196 246.94 293.66 6)"
# A bell every half second, walking a pentatonic line.
bell='0.5*exp(-6*mod(t,0.5))*sin(2*PI*(523.25+130.8*mod(floor(t*2)*3,5))*t)'
ff -f lavfi -i "aevalsrc='0.06*($pad)+0.12*$bell':s=44100:d=8" $(aac) "$out/gamepeace.m4a"

pad="0$(chord 220 261.63 329.63 0)$(chord 174.61 220 261.63 2)$(chord 196 246.94 293.66 4)$(chord 164.81 207.65 246.94 6)"
# The pulse: the chord's root an octave down, struck every quarter second.
root='if(lt(t,2),110,if(lt(t,4),87.31,if(lt(t,6),98,82.41)))'
pulse="exp(-14*mod(t,0.25))*sin(2*PI*$root*t)"
ff -f lavfi -i "anoisesrc=color=white:seed=71:sample_rate=44100:duration=8" \
   -f lavfi -i "aevalsrc='0.9*gte(mod(t,1),0.5)*exp(-30*mod(t,0.5))':s=44100:d=8" \
   -f lavfi -i "aevalsrc='0.07*($pad)+0.35*$pulse':s=44100:d=8" \
   -filter_complex "[0]highpass=f=1800[n];[n][1]amultiply,volume=0.35[snare];[snare][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/gamebattle.m4a"

ls -l "$out"
