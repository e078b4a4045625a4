#!/usr/bin/env bash
# Makes the game's music into assets/audio/music/ (or the folder given as the
# first argument), synthesised here like the sound effects (see build.sh).
#
#   mainmenu.m4a  the main menu's theme, played in a loop: an eight-second
#                 march in C major at 120 beats a minute, a brass-like lead in
#                 eighth notes over a plucked bass on every beat and a soft
#                 snare on the off-beats; every note dies away inside its
#                 step, so the end joins the start without a click
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/music}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/music
aac() { echo -ac 1 -c:a aac -b:a 64k "${exact[@]}"; }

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
  inputs+=(-f lavfi -i "aevalsrc='0.16*($env)*($brass)+$low':s=44100:d=$step")
done
snare=""
for i in "${!lead[@]}"; do snare="$snare[$i]"; done
ff "${inputs[@]}" \
   -f lavfi -i "anoisesrc=color=white:seed=61:sample_rate=44100:duration=8" \
   -f lavfi -i "aevalsrc='0.25*(1-lt(mod(t,0.5),0.25))*exp(-30*(mod(t,0.5)-0.25))':s=44100:d=8" \
   -filter_complex "${snare}concat=n=${#lead[@]}:v=0:a=1[tune];[32]highpass=f=2000[hiss];[hiss][33]amultiply[snare];[tune][snare]amix=inputs=2:normalize=0" \
   $(aac) "$out/mainmenu.m4a"

ls -l "$out"
