# Sourced by build.sh: the sounds of the bonus box, its strikes and the item
# shop, synthesised like the rest from fixed-seed noise and sine tones into
# build.sh's $tmp, where they are levelled with the others.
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

# ping T F: a metallic ping of two inharmonic partials from T on.
ping() {
  echo "+exp(-25*(t-$1))*gte(t,$1)*(sin(2*PI*$2*(t-$1))+0.6*sin(2*PI*$2*2.76*(t-$1)))"
}
# bell T F: a bell tone with a quieter octave from T on.
bell() {
  echo "+exp(-5*(t-$1))*gte(t,$1)*min(1,(t-$1)*200)*(sin(2*PI*$2*(t-$1))+0.3*sin(4*PI*$2*(t-$1)))"
}

ff -f lavfi -i "aevalsrc='0.16*(0$(ping 0 2794)$(ping 0.08 3136))+0.2*(0$(bell 0.16 1046.5)$(bell 0.2 1318.5))':s=44100:d=0.75" \
   $(wav) "$tmp/Buying.wav"

rumble='0.6*lt(t,0.25)*sin(PI*t/0.25)'
shaped Shop_Open brown 83 0.6 "lowpass=f=700,tremolo=f=25:d=0.4" \
       "$rumble" \
       "0.2*(0$(bell 0.18 783.99)$(bell 0.3 1046.5))"

knock='0.8*gte(t,0.3)*exp(-40*(t-0.3))'
shaped Shop_Close brown 89 0.55 "lowpass=f=1200" \
       "$knock" \
       "0.2*(0$(bell 0 1046.5)$(bell 0.12 783.99))+0.5*gte(t,0.3)*exp(-30*(t-0.3))*sin(2*PI*120*(t-0.3))"

creak='0.5*gte(t,0.06)*lt(t,0.36)*sin(PI*(t-0.06)/0.3)'
shaped box_open white 97 0.4 "bandpass=f=900:width_type=q:w=12,vibrato=f=18:d=0.6" \
       "$creak" \
       "0.6*exp(-45*t)*sin(2*PI*150*t)"

shaped box_close pink 101 0.25 "lowpass=f=2000" \
       "0.6*exp(-50*t)" \
       "0.7*exp(-30*t)*sin(2*PI*110*t)"

# The zap's phase is the integral of a frequency falling exponentially.
zap='0.3*lt(t,0.25)*sin(2*PI*(180*t+2220*0.08*(1-exp(-t/0.08))))'
shaped laser_strike white 103 0.9 "highpass=f=3000,tremolo=f=45:d=0.5" \
       "0.5*gte(t,0.2)*exp(-5*(t-0.2))" \
       "$zap"

pings=''
for hit in 0:2637 0.04:3951 0.09:3322 0.15:5274 0.22:2960 0.3:4434; do
  pings="$pings$(ping "${hit%%:*}" "${hit##*:}")"
done
shaped ice_strike white 107 0.8 "highpass=f=4000" \
       "0.7*exp(-14*t)" \
       "0.09*(0$pings)"

shaped dynamit_strike brown 109 1.5 "lowpass=f=800" \
       "0.8*min(1,t*250)*exp(-2.6*t)" \
       "0.55*exp(-6*t)*sin(2*PI*35*t)"
