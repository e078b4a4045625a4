#!/usr/bin/env bash
# Makes the sounds of the bonus box, its strikes and the item shop into the
# folder given as the first argument (assets/audio/sound/ by default); run by
# build.sh. Synthesised like the rest from fixed-seed noise and sine tones.
#
#   Buying.m4a      an item bought: two coins dropping, then a bright bell
#                   pair C6 and E6 ringing out over half a second
#   Shop_Open.m4a   the shop slides in: a wooden drawer rolling out (a
#                   rumble of noise swelling for 0.25 s) and a chime rising
#                   from G5 to C6
#   Shop_Close.m4a  the shop slides away: the chime falling from C6 to G5
#                   and the drawer knocking shut
#   box_open.m4a    the bonus box opens: a knock of wood and a short creak of
#                   the lid, a narrow band of noise sweeping up
#   box_close.m4a   the bonus box shuts: the lid thumping down, a 110 Hz knock
#                   under a crack of noise, gone in a quarter of a second
#   laser_strike.m4a  the laser strike: a zap sweeping down from 2.4 kHz to
#                   180 Hz, then the ground sizzling away over 0.6 s
#   ice_strike.m4a  the ice strike: a burst of brittle high noise and six
#                   glassy pings between 2.6 and 5.3 kHz, dying in 0.8 s
#   dynamit_strike.m4a  the dynamite going off: a bigger boom than the mine's,
#                   brown noise with a 35 Hz punch, rumbling for 1.5 s
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/sound}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/bonus

# ping T F: a metallic ping of two inharmonic partials from T on.
ping() {
  echo "+exp(-25*(t-$1))*gte(t,$1)*(sin(2*PI*$2*(t-$1))+0.6*sin(2*PI*$2*2.76*(t-$1)))"
}
# bell T F: a bell tone with a quieter octave from T on.
bell() {
  echo "+exp(-5*(t-$1))*gte(t,$1)*min(1,(t-$1)*200)*(sin(2*PI*$2*(t-$1))+0.3*sin(4*PI*$2*(t-$1)))"
}

ff -f lavfi -i "aevalsrc='0.16*(0$(ping 0 2794)$(ping 0.08 3136))+0.2*(0$(bell 0.16 1046.5)$(bell 0.2 1318.5))':s=44100:d=0.75" \
   $(aac) "$out/Buying.m4a"

rumble='0.6*lt(t,0.25)*sin(PI*t/0.25)'
ff -f lavfi -i "anoisesrc=color=brown:seed=83:sample_rate=44100:duration=0.6" \
   -f lavfi -i "aevalsrc='$rumble':s=44100:d=0.6" \
   -f lavfi -i "aevalsrc='0.2*(0$(bell 0.18 783.99)$(bell 0.3 1046.5))':s=44100:d=0.6" \
   -filter_complex "[0]lowpass=f=700,tremolo=f=25:d=0.4[n];[n][1]amultiply[drawer];[drawer][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/Shop_Open.m4a"

knock='0.8*gte(t,0.3)*exp(-40*(t-0.3))'
ff -f lavfi -i "anoisesrc=color=brown:seed=89:sample_rate=44100:duration=0.55" \
   -f lavfi -i "aevalsrc='$knock':s=44100:d=0.55" \
   -f lavfi -i "aevalsrc='0.2*(0$(bell 0 1046.5)$(bell 0.12 783.99))+0.5*gte(t,0.3)*exp(-30*(t-0.3))*sin(2*PI*120*(t-0.3))':s=44100:d=0.55" \
   -filter_complex "[0]lowpass=f=1200[n];[n][1]amultiply[shut];[shut][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/Shop_Close.m4a"

creak='0.5*gte(t,0.06)*lt(t,0.36)*sin(PI*(t-0.06)/0.3)'
ff -f lavfi -i "anoisesrc=color=white:seed=97:sample_rate=44100:duration=0.4" \
   -f lavfi -i "aevalsrc='$creak':s=44100:d=0.4" \
   -f lavfi -i "aevalsrc='0.6*exp(-45*t)*sin(2*PI*150*t)':s=44100:d=0.4" \
   -filter_complex "[0]bandpass=f=900:width_type=q:w=12,vibrato=f=18:d=0.6[n];[n][1]amultiply[lid];[lid][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/box_open.m4a"

ff -f lavfi -i "anoisesrc=color=pink:seed=101:sample_rate=44100:duration=0.25" \
   -f lavfi -i "aevalsrc='0.6*exp(-50*t)':s=44100:d=0.25" \
   -f lavfi -i "aevalsrc='0.7*exp(-30*t)*sin(2*PI*110*t)':s=44100:d=0.25" \
   -filter_complex "[0]lowpass=f=2000[n];[n][1]amultiply[crack];[crack][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/box_close.m4a"

# The zap's phase is the integral of a frequency falling exponentially.
zap='0.3*lt(t,0.25)*sin(2*PI*(180*t+2220*0.08*(1-exp(-t/0.08))))'
ff -f lavfi -i "anoisesrc=color=white:seed=103:sample_rate=44100:duration=0.9" \
   -f lavfi -i "aevalsrc='0.5*gte(t,0.2)*exp(-5*(t-0.2))':s=44100:d=0.9" \
   -f lavfi -i "aevalsrc='$zap':s=44100:d=0.9" \
   -filter_complex "[0]highpass=f=3000,tremolo=f=45:d=0.5[n];[n][1]amultiply[sizzle];[sizzle][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/laser_strike.m4a"

pings=''
for hit in 0:2637 0.04:3951 0.09:3322 0.15:5274 0.22:2960 0.3:4434; do
  pings="$pings$(ping "${hit%%:*}" "${hit##*:}")"
done
ff -f lavfi -i "anoisesrc=color=white:seed=107:sample_rate=44100:duration=0.8" \
   -f lavfi -i "aevalsrc='0.7*exp(-14*t)':s=44100:d=0.8" \
   -f lavfi -i "aevalsrc='0.09*(0$pings)':s=44100:d=0.8" \
   -filter_complex "[0]highpass=f=4000[n];[n][1]amultiply[shatter];[shatter][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/ice_strike.m4a"

ff -f lavfi -i "anoisesrc=color=brown:seed=109:sample_rate=44100:duration=1.5" \
   -f lavfi -i "aevalsrc='0.8*min(1,t*250)*exp(-2.6*t)':s=44100:d=1.5" \
   -f lavfi -i "aevalsrc='0.55*exp(-6*t)*sin(2*PI*35*t)':s=44100:d=1.5" \
   -filter_complex "[0]lowpass=f=800[n];[n][1]amultiply[boom];[boom][2]amix=inputs=2:normalize=0" \
   $(aac) "$out/dynamit_strike.m4a"
