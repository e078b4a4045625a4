#!/usr/bin/env bash
# Makes the game's sound effects into assets/audio/sound/ (or the folder given
# as the first argument). Every sound is synthesised here from noise with a
# fixed seed and sine tones, so the project owns it; the outputs are committed,
# and only someone changing them needs ffmpeg (Debian's package; its native
# AAC encoder makes the ".m4a" files the game plays).
#
#   creep_move.m4a  a walking creep's loop: low rumbling treads clattering six
#                   times a second over a 55 Hz hum; 1 s, so the clatter
#                   lines up when the loop starts again
#   wave_start.m4a  a bugle call as a wave sets off: G4 for a fifth of a second,
#                   then C5 dying away over a second, brass from four harmonics
#   Building.m4a    a tower going up: three hammer knocks on wood a fifth of a
#                   second apart, each a 140 Hz thump under a crack of noise
#   Clearing.m4a    a tower place dug: two shovel scrapes of gritty noise
#                   swelling and fading, 0.35 s each, then soil falling
#   player_damage.m4a  a creep got through: a low hit and a tone falling
#                   from 440 Hz to 220 Hz over half a second
#   game_start.m4a  a level opens: a snare roll swelling for 0.6 s, then a
#                   brass C major chord dying away over a second
#   Click_2.m4a     a build slot tapped: a short wooden tick, a 1.8 kHz ping
#                   over a burst of bright noise, gone in 80 ms
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/sound}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/build

ff -f lavfi -i "anoisesrc=color=brown:seed=20:sample_rate=44100:duration=1" \
   -f lavfi -i "sine=frequency=55:sample_rate=44100:duration=1" \
   -filter_complex "[0]lowpass=f=500,tremolo=f=6:d=0.7,volume=1.6[treads];[1]volume=0.25[hum];[treads][hum]amix=inputs=2:normalize=0" \
   $(aac) "$out/creep_move.m4a"

# 1/60 s ramps at each note's ends keep the change of note from clicking.
note='if(lt(t,0.2),392,523.25)'
envelope='if(lt(t,0.2),min(1,t*60)*max(0,min(1,(0.19-t)*60)),min(1,(t-0.2)*60)*exp(-2.2*(t-0.2)))'
brass="sin(2*PI*$note*t)+0.5*sin(4*PI*$note*t)+0.3*sin(6*PI*$note*t)+0.15*sin(8*PI*$note*t)"
ff -f lavfi -i "aevalsrc='0.3*($envelope)*($brass)':s=44100:d=1.1" $(aac) "$out/wave_start.m4a"

knocks='exp(-35*t)+gte(t,0.2)*exp(-35*(t-0.2))+gte(t,0.4)*exp(-35*(t-0.4))'
ff -f lavfi -i "anoisesrc=color=white:seed=31:sample_rate=44100:duration=0.7" \
   -f lavfi -i "aevalsrc='0.7*($knocks)':s=44100:d=0.7" \
   -f lavfi -i "aevalsrc='0.6*($knocks)*sin(2*PI*140*t)':s=44100:d=0.7" \
   -filter_complex "[0]lowpass=f=2200,highpass=f=300[n];[n][1]amultiply[crack];[crack][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/Building.m4a"

scrape='sin(PI*min(1,t/0.35))*lt(t,0.35)+sin(PI*min(1,max(0,t-0.4)/0.35))*gte(t,0.4)*lt(t,0.75)'
fall='gte(t,0.75)*0.5*exp(-6*(t-0.75))'
ff -f lavfi -i "anoisesrc=color=white:seed=47:sample_rate=44100:duration=1.1" \
   -f lavfi -i "aevalsrc='0.8*($scrape)+$fall':s=44100:d=1.1" \
   -filter_complex "[0]bandpass=f=900:width_type=o:w=2,tremolo=f=40:d=0.6[n];[n][1]amultiply" \
   $(aac) "$out/Clearing.m4a"

tone='0.35*exp(-3*t)*sin(2*PI*(220*t+55*(1-exp(-4*t))))'
ff -f lavfi -i "aevalsrc='$tone+0.6*exp(-25*t)*sin(2*PI*70*t)':s=44100:d=0.6" \
   $(aac) "$out/player_damage.m4a"

# The roll: noise gated 24 times a second, louder as it goes; the chord
# starts as the roll ends, each note brass from three harmonics.
roll='lt(t,0.6)*(0.2+t)*(0.5+0.5*sin(2*PI*24*t))'
chord='gte(t,0.6)*min(1,(t-0.6)*60)*exp(-2*(t-0.6))'
horn=''
for f in 261.63 329.63 392; do horn="$horn+sin(2*PI*$f*t)+0.4*sin(4*PI*$f*t)+0.2*sin(6*PI*$f*t)"; done
ff -f lavfi -i "anoisesrc=color=white:seed=53:sample_rate=44100:duration=1.7" \
   -f lavfi -i "aevalsrc='0.9*($roll)':s=44100:d=1.7" \
   -f lavfi -i "aevalsrc='0.12*($chord)*(0$horn)':s=44100:d=1.7" \
   -filter_complex "[0]highpass=f=1500[n];[n][1]amultiply[snare];[snare][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/game_start.m4a"

# The tick: noise and the ping share one fast decay.
ff -f lavfi -i "anoisesrc=color=white:seed=61:sample_rate=44100:duration=0.08" \
   -f lavfi -i "aevalsrc='0.5*exp(-70*t)':s=44100:d=0.08" \
   -f lavfi -i "aevalsrc='0.35*exp(-60*t)*sin(2*PI*1800*t)':s=44100:d=0.08" \
   -filter_complex "[0]highpass=f=2500[n];[n][1]amultiply[tick];[tick][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/Click_2.m4a"

ls -l "$out"
