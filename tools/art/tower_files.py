#!/usr/bin/python3 -B
"""Writes the unit file of every level of every tower the art pipeline draws,
so each file names exactly the frames its sheet holds.

    tools/art/tower_files.py            # writes assets/ini/units/<tower><level>.xml
    tools/art/tower_files.py --check    # fails when a file is not what it would write

Each file stands alone (no template): the tower's figures at that level, its
firing cycle, the base sprite and the turret that turns to its target and
flashes at each shot in the facing it fires in, sounding the kind's own shot
("##sound_<tower>_shot##"). The first level's file also gives the tower's
maximum level. The sprites are drawn larger than rendered (SCALE below).
Prices are in ini/towers.xml. Needs only Python's standard
library.
"""

import argparse
import os
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402

# Per tower: what it is for, the layers it reaches (empty: all), its shot
# effect (one for every level, or one per level), and its figures per level. "hit" is the "positive" effects of one
# hit; "volley" is (shots, seconds between them, seconds to recharge).
TOWERS = {
    "minigun": {
        "about": "rapid bursts at anything in reach, flyers too",
        "allow": "",
        "effect": "type:bullet",
        "radius": (150, 160, 170, 180, 190),
        "targets": (1, 1, 1, 1, 1),
        "hit": ({"damage": 8}, {"damage": 11}, {"damage": 15}, {"damage": 20}, {"damage": 26}),
        "volley": ((3, 0.2, 0.6), (3, 0.2, 0.55), (4, 0.15, 0.5), (4, 0.15, 0.45), (5, 0.12, 0.4)),
    },
    "cannon": {
        "about": "slow, heavy shells that set what they hit on fire; they cannot reach flyers",
        "allow": "earth,sea",
        "effect": "type:fire",
        "radius": (190, 205, 220, 235, 250),
        "targets": (1, 1, 1, 1, 1),
        "hit": tuple({"damage": d, "fireRate": f, "fireTime": 2} for d, f in
                     ((40, 5), (55, 7), (75, 10), (100, 13), (130, 17))),
        "volley": ((1, 0, 2.0), (1, 0, 1.8), (1, 0, 1.6), (1, 0, 1.45), (1, 0, 1.3)),
    },
    "frost": {
        "about": "freezes what it hits and slows it down, and at its top levels frosts the road round it too; "
                 "it cannot reach flyers",
        "allow": "earth,sea",
        # The ice pieces strewn round the tower last as long as the slowing.
        "effect": ("type:freezing",) * 3 + ("type:ice",) * 2,
        "radius": (140, 150, 160, 170, 180),
        "targets": (1, 1, 1, 1, 1),
        "hit": tuple({"damage": d, "iceRate": r, "iceTime": t, "velocityRate": v, "velocityTime": 2} for d, r, t, v in
                     ((4, 3, 2, 0.7), (6, 4, 2.5, 0.65), (8, 5, 3, 0.6), (10, 6, 3, 0.55), (13, 7, 3.5, 0.5))),
        "volley": ((1, 0, 1.0), (1, 0, 0.9), (1, 0, 0.8), (1, 0, 0.75), (1, 0, 0.7)),
    },
    "tesla": {
        "about": "lightning that leaves what it hits crackling, at more targets as it grows",
        "allow": "",
        "effect": "type:lighting,offset:0x60",
        "radius": (160, 170, 180, 190, 200),
        "targets": (1, 1, 2, 2, 3),
        "hit": tuple({"damage": d, "electroRate": e, "electroTime": 1.5} for d, e in
                     ((12, 4), (16, 6), (21, 8), (27, 10), (34, 13))),
        "volley": ((1, 0, 1.4), (1, 0, 1.3), (1, 0, 1.2), (1, 0, 1.1), (1, 0, 1.0)),
    },
}

# The rendered towers stand no taller than a creep: the sprites are drawn
# this much larger, so that towers are the biggest things on the map. The
# sheets' towers stand with their foot this far below the frame's centre;
# the sprites are lifted so that the foot stays on the slot, and the
# health bar and the beam's start rise with the tower.
SCALE = 1.4
FOOT = 27


def lifted(y):
    """A height above the foot of the unscaled tower, on the drawn one."""
    return round(y * SCALE + FOOT * (SCALE - 1))


TRANSITIONS = """\
        <transitions>
            <sleep seetarget="cocking"/>
            <cocking ready="readyfire"/>
            <cocking notarget="relaxation"/>
            <readyfire charge="charging"/>
            <readyfire notarget="relaxation"/>
            <charging ready="readyfire"/>
            <relaxation seetarget="readyfire"/>
            <relaxation sleep="sleep"/>
        </transitions>
"""


def number(value):
    return ("%g" % value) if isinstance(value, float) else str(value)


def frame(atlas, unit, action, facing):
    return "%s::%s" % (atlas, catalogue.frame_name(unit, action, facing, 1))


def level_file(tower, level):
    figures = TOWERS[tower]
    i = level - 1
    unit = "%s%d" % (tower, level)
    shots, delay, recharge = figures["volley"][i]
    # The flash may not outlast the gap between two shots of a volley.
    flash = min(0.2, delay) if delay > 0 else 0.2
    attrs = 'name="%s" unittype="tower" unitlayer="earth" radius="%d"' % (tower, figures["radius"][i])
    if level == 1:
        attrs += ' maxlevel="%d"' % catalogue.TOWER_LEVELS
    if figures["targets"][i] > 1:
        attrs += ' maxtargets="%d"' % figures["targets"][i]
    if figures["allow"]:
        attrs += ' allowtargets="%s"' % figures["allow"]
    effect = figures["effect"]
    effect = effect if isinstance(effect, str) else effect[i]
    attrs += ' effect_on_shoot="%s"' % effect.replace("offset:0x60", "offset:0x%d" % lifted(60))
    drawn = 'pos="0x%d" scale="%gx%g"' % (lifted(0), SCALE, SCALE)
    hit = " ".join('%s="%s"' % (k, number(v)) for k, v in figures["hit"][i].items())

    about = ('Tower "%s", level %d of %d: %s. Reach, the effect of one hit and the firing cycle '
             '(charge_volume shots "delay" apart, then "duration" to recharge). It cocks when it sees a '
             'target and relaxes when it has none left. The base stands still; the turret turns to its '
             'target and flashes at each shot in the facing it fires in, sounding its shot. Frames come from the "%s" atlas '
             '(images/towers/%s). Written by tools/art/tower_files.py.'
             % (tower, level, catalogue.TOWER_LEVELS, figures["about"], tower, tower))
    comment = textwrap.wrap(about, 72, initial_indent="<!-- ", subsequent_indent="     ")
    comment[-1] += " -->"
    out = ['<?xml version="1.0" encoding="UTF-8"?>'] + comment + [
           '<unit %s>' % attrs,
           '    <effects>',
           '        <positive %s/>' % hit,
           '    </effects>',
           '    <machine_unit>',
           TRANSITIONS.rstrip("\n"),
           '        <params>',
           '            <state_readyfire delay="%s" charge_volume="%d"/>' % (number(delay), shots),
           '            <state_charging duration="%s"/>' % number(recharge),
           '            <state_cocking duration="0.3"/>',
           '            <state_relaxation duration="0.5"/>',
           '        </params>',
           '    </machine_unit>',
           '    <children>',
           '        <node type="sprite" name="base" image="%s" %s/>' % (frame(tower, unit + "_base", "still", None), drawn),
           '        <node type="sprite" name="turret" image="%s" %s/>' % (frame(tower, unit, "idle", 90), drawn),
           '        <node name="health_indicator" pos="-15x%d"/>' % lifted(70),
           '    </children>',
           '    <actions>']
    for facing in catalogue.EIGHT:
        frames = ", ".join(catalogue.frame_name(unit, action, facing, n)
                           for action, n in (("fire", 1), ("fire", 2), ("idle", 1)))
        out.append('        <action name="fire%d" value="Animate[%s, [folder:%s::, frames:%s]]"/>'
                   % (facing, number(flash), tower, frames))
    out += ['    </actions>', '    <events>']
    for facing in catalogue.EIGHT:
        out += ['        <event name="on_rotate%d">' % facing,
                '            <stopallaction target="turret"/>',
                '            <setproperty target="turret" property="image" value="%s"/>' % frame(tower, unit, "idle", facing),
                '        </event>']
    # Every shot sounds, in every facing; each kind has its own sound.
    out += ['        <event name="on_shoot">',
            '            <playsound sound="##sound_%s_shot##"/>' % tower,
            '        </event>']
    for facing in catalogue.EIGHT:
        out += ['        <event name="on_shoot_byangle%d">' % facing,
                '            <runaction action="fire%d" target="turret"/>' % facing,
                '        </event>']
    out += ['    </events>', '</unit>', '']
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="change nothing; fail on a file out of date")
    args = ap.parse_args()
    if set(TOWERS) != set(catalogue.TOWERS):
        sys.exit("tower_files: the figures cover %s, the art draws %s" % (sorted(TOWERS), sorted(catalogue.TOWERS)))
    stale = []
    for tower in catalogue.TOWERS:
        for level in range(1, catalogue.TOWER_LEVELS + 1):
            path = os.path.join(ROOT, "assets", "ini", "units", "%s%d.xml" % (tower, level))
            text = level_file(tower, level)
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except FileNotFoundError:
                current = None
            if current == text:
                continue
            if args.check:
                stale.append(os.path.relpath(path, ROOT))
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if stale:
        sys.exit("tower_files: out of date (run tools/art/tower_files.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
