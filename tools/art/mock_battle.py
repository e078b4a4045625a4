"""Composes a still of a battle from the committed pictures, at 1:1, so the
set can be judged the way a player meets it: level 1's map, towers of three
levels on their slots, creeps of every kind along the road, the player's
troops, shots, an explosion and health bars.

Usage: mock_battle.py [assets dir] [out file]   (default build/art/mock-battle.png)
Needs only PIL; the picture is for looking at and is not committed.
"""

import json
import math
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from check_assets import frame_image  # noqa: E402

W, H = 1024, 768


def _route(desc, index):
    """The route's points in picture pixels (y down), sampled evenly."""
    pts = [(x, H - 1 - y) for x, y in desc["routes"][index]["main"]]
    out = []
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        n = max(1, int(math.hypot(bx - ax, by - ay) / 4))
        out += [(ax + (bx - ax) * k / n, ay + (by - ay) * k / n) for k in range(n)]
    return out


def _facing(dx, dy):
    """The nearest of the eight drawn facings (clockwise from right)."""
    return int(round(math.degrees(math.atan2(dy, dx)) / 45.0)) % 8 * 45


class Scene:
    def __init__(self, assets):
        self.assets = assets
        self.cache = {}
        self.sprites = []

    def frame(self, sheet, name):
        return frame_image(os.path.join(self.assets, sheet + ".plist"), name, self.cache)

    def put(self, sheet, name, x, y, lift=0):
        """A frame whose ground point (the untrimmed centre) lands on x, y;
        drawn in order of ground depth like the game does."""
        self.sprites.append((y + lift, len(self.sprites), sheet, name, x, y))

    def draw(self, base):
        for _, _, sheet, name, x, y in sorted(self.sprites):
            img = self.frame(sheet, name)
            base.alpha_composite(img, (int(round(x - img.size[0] / 2)), int(round(y - img.size[1] / 2))))


def _health_bar(draw, x, y, share):
    w, h = 30, 5
    draw.rectangle([x - w / 2 - 1, y - 1, x + w / 2 + 1, y + h], fill=(24, 18, 16, 255))
    draw.rectangle([x - w / 2, y, x + w / 2, y + h - 1], fill=(150, 30, 24, 255))
    draw.rectangle([x - w / 2, y, x - w / 2 + w * share, y + h - 1], fill=(90, 200, 60, 255))


def compose(assets, out_path):
    with open(os.path.join(HERE, "levels", "level1.json")) as f:
        desc = json.load(f)
    base = Image.open(os.path.join(assets, "images/maps/map1.jpg")).convert("RGBA")
    scene = Scene(assets)
    road, branch = _route(desc, 0), _route(desc, 1)
    slots = [(x, H - 1 - y) for x, y, active in desc["slots"] if active]
    towers = [("minigun", 1), ("cannon", 3), ("tesla", 5), ("frost", 3), ("cannon", 5), ("minigun", 5),
              ("frost", 1)]
    creeps = ["creep_fast", "creep_armored", "creep_medic", "creep_flyer"] * 3
    walkers = []
    for i, unit in enumerate(creeps):
        line = road if i % 3 else branch
        k = int(len(line) * (0.12 + 0.065 * i)) % (len(line) - 2)
        (x, y), (nx, ny) = line[k], line[k + 2]
        side = ((i % 3) - 1) * 9
        walkers.append((unit, x + side, y - side * 0.5, _facing(nx - x, ny - y)))
    bars = []
    for i, (unit, x, y, facing) in enumerate(walkers):
        frame = 1 + i % 8
        scene.put("images/units/creeps", "%s_walk_%d_%04d.png" % (unit, facing, frame), x, y)
        bars.append((x, y - (92 if unit == "creep_flyer" else 62), 0.35 + 0.6 * ((i * 37) % 10) / 10))
    troops = [("paratrooper", "images/units/support", 0.30), ("paratrooper", "images/units/support", 0.32),
              ("hero2", "images/units/hero2", 0.55), ("hero1", "images/units/hero1", 0.7),
              ("hero3", "images/units/hero3", 0.86)]
    for unit, sheet, at in troops:
        k = int(len(road) * at)
        (x, y), (px, py) = road[k], road[k - 2]
        scene.put(sheet, "%s_walk_%d_0003.png" % (unit, _facing(px - x, py - y)), x + 6, y + 14)
        bars.append((x + 6, y - 52, 1.0))
    targets = [(x, y) for _, x, y, _ in walkers]
    shots = []
    for (kind, level), (sx, sy) in zip(towers, slots):
        tx, ty = min(targets, key=lambda p: (p[0] - sx) ** 2 + (p[1] - sy) ** 2)
        facing = _facing(tx - sx, (ty - sy) * 2)
        firing = (kind, level) in (("cannon", 3), ("tesla", 5), ("minigun", 5), ("frost", 3))
        sheet = "images/towers/" + kind
        scene.put(sheet, "%s%d_base_still_0001.png" % (kind, level), sx, sy)
        turret = "%s%d_%s_%d_0001.png" % (kind, level, "fire" if firing else "idle", facing)
        scene.put(sheet, turret, sx, sy, lift=1)
        if firing:
            shots.append((kind, sx, sy, tx, ty))
    scene.put("images/units/support", "airplane_fly_0_0001.png", 560, 120, lift=2000)
    scene.draw(base)
    for kind, sx, sy, tx, ty in shots:
        mx, my = sx + (tx - sx) * 0.55, sy - 40 + (ty - 20 - sy + 40) * 0.55
        if kind == "tesla":
            beam = scene.frame("images/effects/lighting", "lighting0002.png")
            length = math.hypot(tx - sx, ty - 20 - (sy - 70))
            beam = beam.resize((max(8, int(length)), beam.size[1]))
            angle = math.degrees(math.atan2(ty - 20 - (sy - 70), tx - sx))
            rotated = beam.rotate(-angle, expand=True, resample=Image.BICUBIC)
            cx, cy = sx + (tx - sx) / 2, (sy - 70 + ty - 20) / 2
            base.alpha_composite(rotated, (int(cx - rotated.size[0] / 2), int(cy - rotated.size[1] / 2)))
            spark = scene.frame("images/effects/electro", "electro_man_0002.png")
            base.alpha_composite(spark, (int(tx - spark.size[0] / 2), int(ty - spark.size[1])))
        else:
            shot = {"cannon": "shell.png", "frost": "frost_shot.png", "minigun": "bullet.png"}[kind]
            img = scene.frame("images/effects/projectiles", shot)
            base.alpha_composite(img, (int(mx - img.size[0] / 2), int(my - img.size[1] / 2)))
    x, y = walkers[4][1], walkers[4][2]
    boom = scene.frame("images/effects/explosion", "explosion_0004.png")
    base.alpha_composite(boom, (int(x + 30 - boom.size[0] / 2), int(y - boom.size[1] / 2 - 10)))
    for name, unit_at, sheet, anchor in (("splash1_0003.png", 1, "images/effects/splash", "centre"),
                                         ("heal_0004.png", 2, "images/effects/heal", "feet"),
                                         ("fire2_0003.png", 7, "images/effects/fire2", "feet")):
        img = scene.frame(sheet, name)
        x, y = walkers[unit_at][1], walkers[unit_at][2]
        top = y - img.size[1] / 2 if anchor == "centre" else y - img.size[1] + 8
        base.alpha_composite(img, (int(x - img.size[0] / 2), int(top)))
    ice = Image.open(os.path.join(assets, "images/effects/ice_block.png")).convert("RGBA")
    x, y = walkers[9][1], walkers[9][2]
    base.alpha_composite(ice, (int(x - ice.size[0] / 2), int(y - ice.size[1] + 10)))
    draw = ImageDraw.Draw(base)
    for x, y, share in bars:
        _health_bar(draw, x, y, share)
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    base.convert("RGB").save(out_path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "art", "mock-battle.png")
    compose(assets, out)
    print("mock battle: %s" % out)


if __name__ == "__main__":
    main()
