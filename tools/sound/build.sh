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
#   desant_shot.m4a a paratrooper's rifle: three sharp cracks of noise a
#                   tenth of a second apart over a 90 Hz kick
#   desant_landing.m4a  a paratrooper touching down: cloth rustling for
#                   0.3 s, then a soft 60 Hz thump on the ground
#   mine_blast.m4a  a land mine going off: a deep boom of brown noise with a
#                   40 Hz punch, rumbling away over a second
#   heal.m4a        a medic's pulse: a chime rising from C5 to G5 with a
#                   softer octave above, fading over 0.7 s
#   shield.m4a      a shield switching on: a shimmering 660 Hz hum beating
#                   against 667 Hz, swelling and gone in 0.6 s
#   Click.m4a       a button pressed: a softer, lower tick than Click_2, a
#                   1.1 kHz ping over muffled noise, gone in 60 ms
#   wave_icon.m4a   a wave icon appears: two short horn blips, E5 then A5,
#                   0.12 s each
#   game_win.m4a    a level won: a brass arpeggio C5 E5 G5 rising to a held
#                   C6 that dies away over a second
#   game_fail.m4a   a level lost: three brass notes G4 E-flat4 C4 falling,
#                   the last sagging a semitone as it fades
#   game_pause_on.m4a  the pause dialog opens: two falling bell tones, E5
#                   then B4, a tenth of a second apart, dying away
#   rage.m4a        a squad flying into a rage: a growl of 80 Hz beating
#                   against 86 Hz under rough noise, swelling over 0.5 s
#   bot_shot.m4a    a robot's arm gun: a zap falling from 1.6 kHz to 300 Hz
#                   in 0.15 s over a short buzz
#   bot_unfold.m4a  a robot unfolding: three servo whines rising a fifth
#                   apart, 0.2 s each, and a clank at the end
#   flyer_siren.m4a a flyer's siren: a tone wailing between 700 Hz and
#                   1 kHz twice over 0.8 s
#   hero_strike.m4a a hero's blow: a swish of noise and a metal clang at
#                   1.2 kHz with a quieter 2.9 kHz ring
#   hero_death.m4a  a hero falls: a low thud and a horn note sagging from
#                   A3 to E3 over a second
#   hero_revive.m4a a hero stands again: a bright arpeggio C5 E5 G5 C6 with
#                   a shimmer, 0.8 s
#   sniper_shot.m4a the sniper's rifle: one hard crack of noise with a 70 Hz
#                   kick and a long echo tail
#   airplane.m4a    the air strike's aeroplane passing: a propeller drone
#                   from 96 Hz harmonics over rumbling noise, swelling to
#                   its loudest at 1.2 s and dropping in pitch as it goes
#                   by, 3 s
#   bomb_blast.m4a  an air bomb landing: a deeper, longer boom than the
#                   mine's, brown noise under a 32 Hz punch, 1.5 s
#   creep_split.m4a a creep bursting into smaller ones: a metal clank
#                   (a 330 Hz ping over a crack of noise), then two pops
#                   a tenth of a second apart
#   game_tower_selling.m4a  a tower sold: four coins dropping onto a pile,
#                   bright metallic pings 70 ms apart, each ringing briefly
#   game_tower_upgrade_cancel.m4a  a locked upgrade tapped: a dull low buzz
#                   of two falling notes, E3 then B2, 0.12 s each
#   Upgrade_01.m4a  a tower raised in the laboratory: three ratchet clicks
#                   of a wrench, then a bright chime rising C5 E5 G5 C6
#   award_coins.m4a a reward paid: a shower of eight coins landing over half a
#                   second, each brighter than a sold tower's, under a soft
#                   shimmer
#   minigun_shot.m4a  one round of the minigun: a sharp crack, a kick and a
#                   metallic ring, gone in 0.15 s
#   cannon_shot.m4a a cannon shell fired: a deep boom rolling away
#   frost_shot.m4a  a frost shot: a hiss of cold air under glassy tones
#   tesla_shot.m4a  a tesla arc: a buzzing, crackling zap snapping off
#
# Every effect is levelled to one loudness (`level` in ffmpeg.sh), the music's
# above it.
set -euo pipefail
out=${1:-$(dirname "$0")/../../assets/audio/sound}
mkdir -p "$out"

source "$(dirname "$0")/ffmpeg.sh"
require_ffmpeg sound/build
# Each sound is synthesised into a WAV here, then levelled into $out.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shaped NAME COLOUR SEED SECONDS FILTER ENVELOPE VOICE: noise of the colour
# and seed through the filter, shaped by the envelope, mixed with the voice
# (both expressions of t), as NAME.
shaped() {
  ff -f lavfi -i "anoisesrc=color=$2:seed=$3:sample_rate=44100:duration=$4" \
     -f lavfi -i "aevalsrc='$6':s=44100:d=$4" \
     -f lavfi -i "aevalsrc='$7':s=44100:d=$4" \
     -filter_complex "[0]$5[n];[n][1]amultiply[shaped];[shaped][2]amix=inputs=2:normalize=0" \
     $(wav) "$tmp/$1.wav"
}

ff -f lavfi -i "anoisesrc=color=brown:seed=20:sample_rate=44100:duration=1" \
   -f lavfi -i "sine=frequency=55:sample_rate=44100:duration=1" \
   -filter_complex "[0]lowpass=f=500,tremolo=f=6:d=0.7,volume=1.6[treads];[1]volume=0.25[hum];[treads][hum]amix=inputs=2:normalize=0" \
   $(wav) "$tmp/creep_move.wav"

# 1/60 s ramps at each note's ends keep the change of note from clicking.
note='if(lt(t,0.2),392,523.25)'
envelope='if(lt(t,0.2),min(1,t*60)*max(0,min(1,(0.19-t)*60)),min(1,(t-0.2)*60)*exp(-2.2*(t-0.2)))'
brass="sin(2*PI*$note*t)+0.5*sin(4*PI*$note*t)+0.3*sin(6*PI*$note*t)+0.15*sin(8*PI*$note*t)"
ff -f lavfi -i "aevalsrc='0.3*($envelope)*($brass)':s=44100:d=1.1" $(wav) "$tmp/wave_start.wav"

knocks='exp(-35*t)+gte(t,0.2)*exp(-35*(t-0.2))+gte(t,0.4)*exp(-35*(t-0.4))'
shaped Building white 31 0.7 "lowpass=f=2200,highpass=f=300" \
       "0.7*($knocks)" \
       "0.6*($knocks)*sin(2*PI*140*t)"

scrape='sin(PI*min(1,t/0.35))*lt(t,0.35)+sin(PI*min(1,max(0,t-0.4)/0.35))*gte(t,0.4)*lt(t,0.75)'
fall='gte(t,0.75)*0.5*exp(-6*(t-0.75))'
ff -f lavfi -i "anoisesrc=color=white:seed=47:sample_rate=44100:duration=1.1" \
   -f lavfi -i "aevalsrc='0.8*($scrape)+$fall':s=44100:d=1.1" \
   -filter_complex "[0]bandpass=f=900:width_type=o:w=2,tremolo=f=40:d=0.6[n];[n][1]amultiply" \
   $(wav) "$tmp/Clearing.wav"

tone='0.35*exp(-3*t)*sin(2*PI*(220*t+55*(1-exp(-4*t))))'
ff -f lavfi -i "aevalsrc='$tone+0.6*exp(-25*t)*sin(2*PI*70*t)':s=44100:d=0.6" \
   $(wav) "$tmp/player_damage.wav"

# The roll: noise gated 24 times a second, louder as it goes; the chord
# starts as the roll ends, each note brass from three harmonics.
roll='lt(t,0.6)*(0.2+t)*(0.5+0.5*sin(2*PI*24*t))'
chord='gte(t,0.6)*min(1,(t-0.6)*60)*exp(-2*(t-0.6))'
horn=''
for f in 261.63 329.63 392; do horn="$horn+sin(2*PI*$f*t)+0.4*sin(4*PI*$f*t)+0.2*sin(6*PI*$f*t)"; done
shaped game_start white 53 1.7 "highpass=f=1500" \
       "0.9*($roll)" \
       "0.12*($chord)*(0$horn)"

# The tick: noise and the ping share one fast decay.
shaped Click_2 white 61 0.08 "highpass=f=2500" \
       "0.5*exp(-70*t)" \
       "0.35*exp(-60*t)*sin(2*PI*1800*t)"

cracks='exp(-60*t)+gte(t,0.1)*exp(-60*(t-0.1))+gte(t,0.2)*exp(-60*(t-0.2))'
shaped desant_shot white 67 0.4 "highpass=f=800" \
       "0.9*($cracks)" \
       "0.5*($cracks)*sin(2*PI*90*t)"

shaped desant_landing pink 71 0.7 "bandpass=f=1200:width_type=o:w=2,tremolo=f=30:d=0.5" \
       "0.5*lt(t,0.3)*sin(PI*t/0.3)" \
       "0.8*gte(t,0.3)*exp(-12*(t-0.3))*sin(2*PI*60*(t-0.3))"

shaped mine_blast brown 73 1.2 "lowpass=f=900" \
       "1.2*min(1,t*200)*exp(-3.5*t)" \
       "0.9*exp(-8*t)*sin(2*PI*40*t)"

chime='sin(2*PI*(523.25+261.62*min(1,t/0.3))*t)+0.4*sin(4*PI*(523.25+261.62*min(1,t/0.3))*t)'
ff -f lavfi -i "aevalsrc='0.3*min(1,t*60)*exp(-4*t)*($chime)':s=44100:d=0.7" $(wav) "$tmp/heal.wav"

ff -f lavfi -i "aevalsrc='0.3*sin(PI*t/0.6)*(sin(2*PI*660*t)+sin(2*PI*667*t))':s=44100:d=0.6" \
   $(wav) "$tmp/shield.wav"
# The button tick: the slot's tick lower and duller.
shaped Click pink 67 0.06 "bandpass=f=1600:width_type=o:w=1.5" \
       "0.45*exp(-90*t)" \
       "0.35*exp(-70*t)*sin(2*PI*1100*t)"

# horn NOTE START LENGTH: a brass note from four harmonics with 1/60 s ramps.
horn() {
  local env="between(t,$2,$2+$3)*min(1,(t-$2)*60)*max(0,min(1,($2+$3-t)*60))"
  echo "+($env)*(sin(2*PI*$1*t)+0.5*sin(4*PI*$1*t)+0.3*sin(6*PI*$1*t)+0.15*sin(8*PI*$1*t))"
}
ff -f lavfi -i "aevalsrc='0.25*(0$(horn 659.25 0 0.12)$(horn 880 0.14 0.12))':s=44100:d=0.3" \
   $(wav) "$tmp/wave_icon.wav"

held='gte(t,0.45)*min(1,(t-0.45)*60)*exp(-2.5*(t-0.45))'
c6="sin(2*PI*1046.5*t)+0.5*sin(4*PI*1046.5*t)+0.3*sin(6*PI*1046.5*t)"
ff -f lavfi -i "aevalsrc='0.22*(0$(horn 523.25 0 0.14)$(horn 659.25 0.15 0.14)$(horn 783.99 0.3 0.14)+($held)*($c6))':s=44100:d=1.6" \
   $(wav) "$tmp/game_win.wav"

# The last note glides from C4 down to B3 as it fades.
sag='gte(t,0.7)*min(1,(t-0.7)*60)*exp(-2*(t-0.7))'
c4="sin(2*PI*(261.63*t-7.7*(t-0.7)*(t-0.7)))"
ff -f lavfi -i "aevalsrc='0.25*(0$(horn 392 0 0.3)$(horn 311.13 0.35 0.3)+($sag)*($c4+0.4*sin(2*PI*523.25*t)))':s=44100:d=2" \
   $(wav) "$tmp/game_fail.wav"

# Each bell: a tone with a quieter octave, from its start on.
bell='exp(-6*(t-T))*gte(t,T)*(sin(2*PI*F*(t-T))+0.3*sin(4*PI*F*(t-T)))'
first=${bell//T/0}; first=${first//F/659.25}
second=${bell//T/0.1}; second=${second//F/493.88}
ff -f lavfi -i "aevalsrc='0.25*($first)+0.25*($second)':s=44100:d=0.7" $(wav) "$tmp/game_pause_on.wav"

ff -f lavfi -i "anoisesrc=color=pink:seed=79:sample_rate=44100:duration=0.7" \
   -f lavfi -i "aevalsrc='0.5*sin(PI*min(1,t/0.5))*(sin(2*PI*80*t)+sin(2*PI*86*t))':s=44100:d=0.7" \
   -f lavfi -i "aevalsrc='0.4*sin(PI*min(1,t/0.5))':s=44100:d=0.7" \
   -filter_complex "[0]lowpass=f=600[n];[n][2]amultiply[rough];[rough][1]amix=inputs=2:normalize=0" \
   $(wav) "$tmp/rage.wav"

ff -f lavfi -i "aevalsrc='0.35*exp(-14*t)*sin(2*PI*(1600*t-4333*t*t))*lt(t,0.15)+0.1*exp(-20*t)*sin(2*PI*120*t)':s=44100:d=0.25" \
   $(wav) "$tmp/bot_shot.wav"

whine='0'
for i in 0 1 2; do
  f=$(echo "400*1.5^$i" | bc -l)
  whine="$whine+between(t,0.2*$i,0.2*$i+0.2)*sin(PI*(t-0.2*$i)/0.2)*sin(2*PI*$f*t)"
done
ff -f lavfi -i "aevalsrc='0.2*($whine)+0.6*gte(t,0.6)*exp(-30*(t-0.6))*sin(2*PI*180*t)':s=44100:d=0.8" \
   $(wav) "$tmp/bot_unfold.wav"

ff -f lavfi -i "aevalsrc='0.25*sin(PI*t/0.8)*sin(2*PI*(850*t-150*0.4/PI*cos(2*PI*t/0.4)))':s=44100:d=0.8" \
   $(wav) "$tmp/flyer_siren.wav"

shaped hero_strike white 83 0.5 "bandpass=f=3000:width_type=o:w=2" \
       "0.6*lt(t,0.12)*sin(PI*t/0.12)" \
       "gte(t,0.12)*exp(-9*(t-0.12))*(0.35*sin(2*PI*1200*t)+0.15*sin(2*PI*2900*t))"

sag='sin(2*PI*(220*t-18*t*t))'
ff -f lavfi -i "aevalsrc='0.7*exp(-20*t)*sin(2*PI*55*t)+0.25*min(1,t*60)*exp(-2*t)*($sag+0.4*sin(4*PI*(220*t-18*t*t)))':s=44100:d=1.1" \
   $(wav) "$tmp/hero_death.wav"

ff -f lavfi -i "aevalsrc='0.2*(0$(horn 523.25 0 0.15)$(horn 659.25 0.15 0.15)$(horn 783.99 0.3 0.15)$(horn 1046.5 0.45 0.3))+0.05*gte(t,0.45)*sin(2*PI*2093*t)*sin(2*PI*7*t)':s=44100:d=0.8" \
   $(wav) "$tmp/hero_revive.wav"

ff -f lavfi -i "anoisesrc=color=white:seed=89:sample_rate=44100:duration=0.9" \
   -f lavfi -i "aevalsrc='exp(-50*t)+0.25*exp(-6*t)':s=44100:d=0.9" \
   -f lavfi -i "aevalsrc='0.8*exp(-25*t)*sin(2*PI*70*t)':s=44100:d=0.9" \
   -filter_complex "[0]highpass=f=500[n];[n][1]amultiply[crack];[crack][2]amix=inputs=2:normalize=0,aecho=0.6:0.4:120:0.3" \
   $(wav) "$tmp/sniper_shot.wav"
# Each coin: a ping of two inharmonic partials that rings for a moment.
coin='exp(-30*(t-T))*gte(t,T)*(sin(2*PI*F*(t-T))+0.6*sin(2*PI*F*2.76*(t-T)))'
coins=''
for hit in 0:2637 0.07:3136 0.14:2794 0.21:3520; do
  c=${coin//T/${hit%%:*}}; coins="$coins+0.16*(${c//F/${hit##*:}})"
done
ff -f lavfi -i "aevalsrc='0$coins':s=44100:d=0.5" $(wav) "$tmp/game_tower_selling.wav"

# Each note: a buzzy tone from odd harmonics with 1/60 s ramps.
buzz() {
  local env="between(t,$2,$2+0.12)*min(1,(t-$2)*60)*max(0,min(1,($2+0.12-t)*60))"
  echo "+($env)*(sin(2*PI*$1*t)+0.33*sin(6*PI*$1*t)+0.2*sin(10*PI*$1*t))"
}
ff -f lavfi -i "aevalsrc='0.25*(0$(buzz 164.81 0)$(buzz 123.47 0.13))':s=44100:d=0.3" \
   $(wav) "$tmp/game_tower_upgrade_cancel.wav"

# The drone's pitch falls smoothly past the listener: 96 Hz times 1.08 before
# 1.2 s, times 0.92 after, with a quick sweep between.
pitch='96*(1+0.08*tanh((1.2-t)*4))'
drone="sin(2*PI*$pitch*t)+0.5*sin(4*PI*$pitch*t)+0.25*sin(6*PI*$pitch*t)"
swell='exp(-1.6*(t-1.2)*(t-1.2))*min(1,t*20)*min(1,(3-t)*20)'
shaped airplane brown 79 3 "lowpass=f=400" \
       "0.6*($swell)" \
       "0.18*($swell)*($drone)"

shaped bomb_blast brown 83 1.5 "lowpass=f=700" \
       "0.9*min(1,t*200)*exp(-2.6*t)" \
       "0.7*exp(-5*t)*sin(2*PI*32*t)"

pops='gte(t,0.12)*exp(-50*(t-0.12))+gte(t,0.22)*exp(-50*(t-0.22))'
shaped creep_split white 89 0.45 "bandpass=f=2000:width_type=o:w=2" \
       "0.7*exp(-45*t)+0.6*($pops)" \
       "0.35*exp(-18*t)*sin(2*PI*330*t)+0.3*($pops)*sin(2*PI*180*t)"
clicks='exp(-80*t)+gte(t,0.08)*exp(-80*(t-0.08))+gte(t,0.16)*exp(-80*(t-0.16))'
arp=''
for hit in 0.28:523.25 0.36:659.25 0.44:783.99 0.52:1046.5; do
  c=${bell//T/${hit%%:*}}; arp="$arp+0.18*(${c//F/${hit##*:}})"
done
shaped Upgrade_01 white 79 1.2 "bandpass=f=3000:width_type=o:w=1.5" \
       "0.7*($clicks)" \
       "0$arp"

shower=''
for hit in 0:3136 0.06:3520 0.11:2960 0.17:3729 0.24:3322 0.3:3951 0.37:3136 0.45:4186; do
  c=${coin//T/${hit%%:*}}; shower="$shower+0.13*(${c//F/${hit##*:}})"
done
ff -f lavfi -i "aevalsrc='0$shower+0.05*sin(PI*min(1,t/0.9))*sin(2*PI*5274*t)*(0.5+0.5*sin(2*PI*11*t))':s=44100:d=0.9" \
   $(wav) "$tmp/award_coins.wav"
# The bonus box's, its strikes' and the item shop's sounds.
source "$(dirname "$0")/bonus.sh"

# The towers' shots, one sound of its own per kind, played at every shot.
# The minigun's: one sharp crack of a round with a 120 Hz kick and a
# metallic 2.4 kHz ring, short enough for its bursts.
shaped minigun_shot white 101 0.15 "highpass=f=1200" \
       "0.9*exp(-45*t)" \
       "0.6*exp(-35*t)*sin(2*PI*120*t)+0.12*exp(-30*t)*sin(2*PI*2400*t)"
# The cannon's: a deep boom, a 50 Hz punch under brown noise, rolling away.
shaped cannon_shot brown 103 0.9 "lowpass=f=700" \
       "min(1,t*300)*exp(-5*t)" \
       "0.9*min(1,t*300)*exp(-9*t)*sin(2*PI*(50*t-8*t*t))"
# The frost tower's: a hiss of cold air swelling and gone in half a second,
# with two glassy tones (E7, B7) ringing over it.
shaped frost_shot white 107 0.5 "highpass=f=3000" \
       "sin(PI*min(1,t/0.5))*exp(-2*t)" \
       "0.12*min(1,t*100)*exp(-7*t)*(sin(2*PI*2637*t)+0.7*sin(2*PI*3951*t))"
# The tesla coil's: a buzzing 110 Hz arc from odd harmonics under noise
# crackling 45 times a second, snapping off after 0.4 s.
arc='sin(2*PI*110*t)+0.33*sin(6*PI*110*t)+0.2*sin(10*PI*110*t)+0.14*sin(14*PI*110*t)'
shaped tesla_shot white 109 0.4 "bandpass=f=3500:width_type=o:w=2" \
       "min(1,t*200)*max(0,min(1,(0.4-t)*60))*(0.5+0.5*sin(2*PI*45*t))" \
       "0.3*min(1,t*200)*max(0,min(1,(0.4-t)*60))*($arc)"

for sound in "$tmp"/*.wav; do
  level effect "$sound" "$out/$(basename "$sound" .wav).m4a"
done
ls -l "$out"
