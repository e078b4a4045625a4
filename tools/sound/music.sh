#!/usr/bin/env bash
# Makes the game's music into assets/audio/music/ (or the folder given as the
# first argument). Like the sound effects (see build.sh) it is synthesised
# here from sine tones and noise with a fixed seed, so the project owns it;
# the outputs are committed, and only someone changing them needs ffmpeg.
# Each theme is eight seconds long and ends where it begins, so it loops
# without a click; all of it is levelled below the effects (ffmpeg.sh).
#
#   mainmenu.m4a    the main menu's theme: a march in C major at 120 beats a
#                   minute, a brass-like lead in eighth notes over a plucked
#                   bass on every beat and a soft snare on the off-beats;
#                   every note dies away inside its step
#   gamepeace.m4a   while the player builds before the first wave: soft
#                   organ chords C, A minor, F, G, two seconds each, a
#                   pentatonic bell line over them
#   gamebattle.m4a  once the waves come: A minor, F, G, E at 120 beats a
#                   minute, a driving low pulse on the eighths and a snare
#                   on the off-beats
#   map.m4a         over the world map: a calm walk in G major, organ chords
#                   G, E minor, C, D, two seconds each, under a plucked
#                   arpeggio climbing each chord's notes on the eighths
#
# Two short tunes end a level, played once over the result dialog:
#
#   victory.m4a     four seconds: a march figure in C major, G C E G, then
#                   the C major chord held and fading, over a snare roll
#   defeat.m4a      four seconds: a slow line falling through A minor, E C A,
#                   over a low organ A minor chord that fades
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/music}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/music
# Each theme is synthesised into a WAV here, then levelled into $out; the
# looping ones at the rate `level` plays them back slower (see there).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
loop_rate=44160

step=0.25
# Lead, one note an eighth; bass, one note a beat (two steps).
lead=(523.25 659.25 783.99 1046.5 987.77 783.99 659.25 783.99
      880.00 698.46 880.00 1046.5 783.99 659.25 587.33 783.99
      523.25 659.25 783.99 1046.5 1174.7 987.77 783.99 880.00
      698.46 880.00 783.99 659.25 587.33 493.88 523.25 523.25)
bass=(130.81 130.81 196.00 196.00 174.61 174.61 196.00 196.00
      130.81 130.81 196.00 146.83 174.61 196.00 196.00 130.81)

inputs=()
for i in "${!lead[@]}"; do
  f=${lead[$i]}
  b=${bass[$((i / 2))]}
  # The bass plucks on the beat (even steps) only; the snare sits on the off-beats.
  pluck=$(( i % 2 == 0 ? 1 : 0 ))
  brass="sin(2*PI*$f*t)+0.45*sin(4*PI*$f*t)+0.2*sin(6*PI*$f*t)"
  env="min(1,t*80)*exp(-5*t)*max(0,min(1,($step-t)*80))"
  low="$pluck*0.5*exp(-6*t)*sin(2*PI*$b*t)*max(0,min(1,($step-t)*80))"
  inputs+=(-f lavfi -i "aevalsrc='0.16*($env)*($brass)+$low':s=$loop_rate:d=$step")
done
snare=""
for i in "${!lead[@]}"; do snare="$snare[$i]"; done
ff "${inputs[@]}" \
   -f lavfi -i "anoisesrc=color=white:seed=61:sample_rate=$loop_rate:duration=8" \
   -f lavfi -i "aevalsrc='0.25*(1-lt(mod(t,0.5),0.25))*exp(-30*(mod(t,0.5)-0.25))':s=$loop_rate:d=8" \
   -filter_complex "${snare}concat=n=${#lead[@]}:v=0:a=1[tune];[32]highpass=f=2000[hiss];[hiss][33]amultiply[snare];[tune][snare]amix=inputs=2:normalize=0" \
   $(wav) "$tmp/mainmenu.wav"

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
ff -f lavfi -i "aevalsrc='0.06*($pad)+0.12*$bell':s=$loop_rate:d=8" $(wav) "$tmp/gamepeace.wav"

pad="0$(chord 220 261.63 329.63 0)$(chord 174.61 220 261.63 2)$(chord 196 246.94 293.66 4)$(chord 164.81 207.65 246.94 6)"
# The pulse: the chord's root an octave down, struck every quarter second.
root='if(lt(t,2),110,if(lt(t,4),87.31,if(lt(t,6),98,82.41)))'
pulse="exp(-14*mod(t,0.25))*sin(2*PI*$root*t)"
ff -f lavfi -i "anoisesrc=color=white:seed=71:sample_rate=$loop_rate:duration=8" \
   -f lavfi -i "aevalsrc='0.9*gte(mod(t,1),0.5)*exp(-30*mod(t,0.5))':s=$loop_rate:d=8" \
   -f lavfi -i "aevalsrc='0.07*($pad)+0.35*$pulse':s=$loop_rate:d=8" \
   -filter_complex "[0]highpass=f=1800[n];[n][1]amultiply,volume=0.35[snare];[snare][2]amix=inputs=2:normalize=0" \
   $(wav) "$tmp/gamebattle.wav"

pad="0$(chord 196 246.94 293.66 0)$(chord 164.81 196 246.94 2)$(chord 130.81 164.81 196 4)$(chord 146.83 185 220 6)"
# The arpeggio: root, third (minor under E minor), fifth and octave of each
# chord, an octave up.
arp='if(lt(t,2),392,if(lt(t,4),329.63,if(lt(t,6),261.63,293.66)))*if(lt(mod(t,1),0.25),1,if(lt(mod(t,1),0.5),if(between(t,2,4),1.19,1.26),if(lt(mod(t,1),0.75),1.5,2)))'
pluck="exp(-9*mod(t,0.25))*min(1,mod(t,0.25)*200)*sin(2*PI*($arp)*t)"
ff -f lavfi -i "aevalsrc='0.06*($pad)+0.14*$pluck':s=$loop_rate:d=8" $(wav) "$tmp/map.wav"

# tone NOTE START LENGTH: a brass note (three harmonics) that dies away
# inside its length, with 1/80 s ramps.
tone() {
  local env="between(t,$2,$2+$3)*min(1,(t-$2)*80)*exp(-3*(t-$2))*max(0,min(1,($2+$3-t)*80))"
  echo "+($env)*(sin(2*PI*$1*t)+0.45*sin(4*PI*$1*t)+0.2*sin(6*PI*$1*t))"
}

fanfare="0$(tone 392 0 0.25)$(tone 523.25 0.25 0.25)$(tone 659.25 0.5 0.25)$(tone 783.99 0.75 0.5)"
held="gte(t,1.25)*min(1,(t-1.25)*40)*exp(-1.1*(t-1.25))"
triad="sin(2*PI*523.25*t)+sin(2*PI*659.25*t)+sin(2*PI*783.99*t)+0.5*sin(2*PI*261.63*t)"
ff -f lavfi -i "anoisesrc=color=white:seed=83:sample_rate=44100:duration=4" \
   -f lavfi -i "aevalsrc='lt(t,1.25)*0.5*(0.5+0.5*sin(2*PI*16*t))*(0.3+t*0.5)':s=44100:d=4" \
   -f lavfi -i "aevalsrc='0.14*($fanfare)+0.08*($held)*($triad)':s=44100:d=4" \
   -filter_complex "[0]highpass=f=1800[n];[n][1]amultiply,volume=0.3[roll];[roll][2]amix=inputs=2:normalize=0" \
   $(wav) "$tmp/victory.wav"

lament="0$(tone 659.25 0 0.7)$(tone 523.25 0.7 0.7)$(tone 440 1.4 2.4)"
organ="sin(PI*min(1,t/4))*(sin(2*PI*110*t)+sin(2*PI*130.81*t)+sin(2*PI*164.81*t))"
ff -f lavfi -i "aevalsrc='0.14*($lament)+0.06*$organ':s=44100:d=4" $(wav) "$tmp/defeat.wav"

for theme in mainmenu map gamepeace gamebattle; do
  level music "$tmp/$theme.wav" "$out/$theme.m4a" loop
done
for tune in victory defeat; do
  level music "$tmp/$tune.wav" "$out/$tune.m4a"
done
ls -l "$out"
