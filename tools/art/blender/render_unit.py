"""Renders every frame of one unit of the catalogue.

Run as `blender -b -t 1 -P render_unit.py -- <unit> <out dir>`. Writes, per
frame of the catalogue's scheme, `<frame name>.obj.png` (the object) and
`<frame name>.shd.png` (its shadow) for `compose.py` to join, and
`<frame name>.box`, the rectangle the packer cuts the frame to. One unit per
Blender process: the build runs several at once, each single-threaded, which
keeps the pixels the same on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))

import catalogue  # noqa: E402
import look  # noqa: E402
from stage import Stage  # noqa: E402

LOOPS = {"walk", "idle", "fall", "fly"}


def maker(unit):
    import creeps
    import props
    import robot
    import towers
    for table in (creeps.MAKERS, towers.MAKERS, props.MAKERS, robot.MAKERS):
        for prefix, make in table.items():
            if unit == prefix:
                return make
    for prefix, make in towers.LEVEL_MAKERS.items():
        if unit.startswith(prefix):
            return make
    raise SystemExit("render_unit: no model for unit %r" % unit)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    unit, out_dir = argv[0], argv[1]
    only_action = argv[2] if len(argv) > 2 else None
    entry = catalogue.units()[unit]
    os.makedirs(out_dir, exist_ok=True)
    stage = Stage(entry["frame_px"])
    model = maker(unit)(unit)
    stage.add(model.root)
    catchers = getattr(model, "catchers", ())
    facings = entry["facings"] or (None,)
    for action, count in entry["actions"].items():
        if only_action and action != only_action:
            continue
        for facing in facings:
            model.root.rotation_euler = (0, 0, look.ground_heading(facing or 0))
            for frame in range(1, count + 1):
                if action in LOOPS:
                    t = (frame - 1) / count
                else:
                    t = (frame - 1) / max(1, count - 1)
                model.play(action, t)
                name = catalogue.frame_name(unit, action, facing, frame)[:-4]
                stage.shoot(os.path.join(out_dir, name), shadow=entry["shadow"], catchers=catchers)


main()
