"""The battle maps and the world map, painted with numpy and PIL.

Each level is described once, in `levels/levelN.json`: its earth and sky
routes (main lanes, in map points: 1024x768, y up, origin bottom left, the
space the level file uses) and its build slots ([x, y, active]). The painter
lays a dirt road along every earth route, so creeps walk where the road is,
and keeps slots and roads clear of bushes and rocks. The level files take
the same routes and slots from the same description.

Ground: seeded value noise mixes the palette's grass (or dry highland)
tones, the relief of a noise height field is shaded by the common sun, and
pebbles, rocks and bushes are drawn with the same light and cast shadows
towards the lower right.
"""

import json
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import look
import paint

W, H = 1024, 768
# Least distance from a build slot's centre to a road's centre line, so a
# tower's base never stands on the road.
SLOT_CLEARANCE = 70
HERE = os.path.dirname(os.path.abspath(__file__))

GROUNDS = {
    "meadow": ("grass_dark", "grass", "grass_light"),
    "highland": ((96, 110, 52), (134, 140, 70), (170, 160, 96)),
}


def _tone(v):
    return np.array(look.rgb(v) if isinstance(v, str) else v, np.float32) / 255.0


def _smooth_line(points, steps=12):
    """Catmull-Rom through the points, in picture pixels (y down)."""
    pts = [(x, H - 1 - y) for x, y in points]
    pts = [pts[0]] + pts + [pts[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = (np.array(p, np.float64) for p in pts[i - 1:i + 3])
        for k in range(steps):
            t = k / steps
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                              + (-p0 + 3 * p1 - 3 * p2 + p3) * t ** 3))
    out.append(np.array(pts[-2], np.float64))
    return np.array(out)


def _distance_to(line, w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    best = np.full((h, w), 1e9, np.float32)
    for (ax, ay), (bx, by) in zip(line[:-1], line[1:]):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1.0
        t = np.clip(((x - ax) * dx + (y - ay) * dy) / length2, 0, 1)
        d = np.hypot(x - (ax + t * dx), y - (ay + t * dy))
        np.minimum(best, d, out=best)
    return best


def _smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def _relief(height, strength):
    """Lambert shading of a height field by the sun, 1.0 on flat ground."""
    gy, gx = np.gradient(height)
    sx, sy, sz = look.sun_vector()
    # Picture y grows downwards (towards the viewer), ground +y grows away.
    nx, ny, nz = -gx * strength, gy * strength, np.ones_like(height)
    norm = np.sqrt(nx * nx + ny * ny + nz * nz)
    lit = (nx * sx + ny * sy + nz * sz) / norm
    return lit / sz


def ground(w, h, tones, seed):
    rng_seed = seed * 10
    broad = paint.value_noise(w, h, 256, rng_seed + 1, octaves=3)
    mid = paint.value_noise(w, h, 64, rng_seed + 2, octaves=3)
    fine = np.random.RandomState(rng_seed + 3).rand(h, w).astype(np.float32)
    dark, base, light = (_tone(t) for t in tones)
    k = np.clip(broad * 0.7 + mid * 0.5 - 0.1, 0, 1)[..., None]
    col = np.where(k < 0.5, dark + (base - dark) * (k * 2), base + (light - base) * (k * 2 - 1))
    col *= (0.93 + 0.12 * fine[..., None])
    height = broad * 40 + mid * 10
    return col, height


def _blades(img, rng, tones, count, bare):
    """Short strokes of grass, except where `bare` (a boolean map) is set."""
    draw = ImageDraw.Draw(img)
    dark, _, light = tones
    w, h = img.size
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        if bare[int(y), int(x)]:
            continue
        c = look.rgb(light) if isinstance(light, str) else light
        if rng.rand() < 0.5:
            c = look.rgb(dark) if isinstance(dark, str) else dark
        length = rng.uniform(2, 5)
        draw.line([(x, y), (x + rng.uniform(-1.5, 1.5), y - length)], fill=tuple(c) + (140,), width=1)


def _stone(draw, x, y, r, colour, squash=0.7):
    """A pebble or rock: shadow to the lower right, outline, lit top left."""
    dark = tuple(int(c * 0.55) for c in colour)
    light = tuple(min(255, int(c * 1.25)) for c in colour)
    draw.ellipse([x - r + r * 0.5, y - r * squash + r * 0.35, x + r + r * 0.5, y + r * squash + r * 0.35],
                 fill=(20, 30, 15, 90))
    draw.ellipse([x - r - 1, y - r * squash - 1, x + r + 1, y + r * squash + 1], fill=look.OUTLINE_RGB + (255,))
    draw.ellipse([x - r, y - r * squash, x + r, y + r * squash], fill=dark + (255,))
    draw.ellipse([x - r, y - r * squash, x + r * 0.6, y + r * squash * 0.5], fill=colour + (255,))
    draw.ellipse([x - r * 0.6, y - r * squash * 0.8, x, y - r * squash * 0.1], fill=light + (255,))


def _bush(img, x, y, r, rng, leaf):
    """A round bush of overlapping leaf clumps with a cast shadow."""
    box = int(r * 4)
    ox, oy = int(x - r * 1.5), int(y - r * 1.5)
    shade = Image.new("RGBA", (box, box), (0, 0, 0, 0))
    d = ImageDraw.Draw(shade)
    d.ellipse([x - ox - r * 0.6, y - oy - r * 0.2, x - ox + r * 1.6, y - oy + r * 0.6],
              fill=look.SHADOW_RGB + (110,))
    shade = shade.filter(ImageFilter.GaussianBlur(r * 0.25))
    # Paste through a crop so shadows at the picture's edge are clipped.
    left, top = max(0, ox), max(0, oy)
    right, bottom = min(img.size[0], ox + box), min(img.size[1], oy + box)
    if right > left and bottom > top:
        img.alpha_composite(shade.crop((left - ox, top - oy, right - ox, bottom - oy)), (left, top))
    draw = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.6) for c in leaf)
    light = tuple(min(255, int(c * 1.3)) for c in leaf)
    clumps = [(rng.uniform(-0.5, 0.5) * r, rng.uniform(-0.8, 0.1) * r, rng.uniform(0.45, 0.7) * r)
              for _ in range(5)]
    for cx, cy, cr in clumps:
        draw.ellipse([x + cx - cr - 1.5, y + cy - cr - 1.5, x + cx + cr + 1.5, y + cy + cr + 1.5],
                     fill=look.OUTLINE_RGB + (255,))
    for cx, cy, cr in clumps:
        draw.ellipse([x + cx - cr, y + cy - cr, x + cx + cr, y + cy + cr], fill=dark + (255,))
    for cx, cy, cr in clumps:
        draw.ellipse([x + cx - cr * 0.95, y + cy - cr * 0.95, x + cx + cr * 0.55, y + cy + cr * 0.45],
                     fill=leaf + (255,))
        draw.ellipse([x + cx - cr * 0.7, y + cy - cr * 0.75, x + cx, y + cy - cr * 0.05], fill=light + (255,))


def _tree(img, x, y, r, rng, leaf):
    """A tree seen from the tilted camera: a trunk under a big crown."""
    draw = ImageDraw.Draw(img)
    trunk = look.rgb("wood_dark")
    draw.rectangle([x - r * 0.12 - 1, y - r * 0.9, x + r * 0.12 + 1, y + 1], fill=look.OUTLINE_RGB + (255,))
    draw.rectangle([x - r * 0.12, y - r * 0.9, x + r * 0.12, y], fill=trunk + (255,))
    _bush(img, x, y - r * 0.9, r, rng, leaf)


def level_picture(desc):
    seed = desc["seed"]
    rng = np.random.RandomState(seed)
    tones = GROUNDS[desc["ground"]]
    col, height = ground(W, H, tones, seed)
    roads = [_smooth_line(r["main"]) for r in desc["routes"] if r["type"] == "earth"]
    dist = np.full((H, W), 1e9, np.float32)
    for line in roads:
        np.minimum(dist, _distance_to(line, W, H), out=dist)
    wobble = paint.value_noise(W, H, 48, seed + 7, octaves=2) - 0.5
    half = 30.0
    edge = dist + wobble * 10
    road = 1 - _smoothstep(half - 5, half + 3, edge)
    verge = (1 - _smoothstep(half + 1, half + 9, edge)) - road
    dirt_noise = paint.value_noise(W, H, 24, seed + 9, octaves=3)
    dirt = _tone("dirt_dark") + (_tone("dirt_light") - _tone("dirt_dark")) * (0.2 + 0.7 * dirt_noise[..., None])
    # Two worn ruts along each road where feet and wheels pass.
    ruts = np.exp(-((dist - 11) ** 2) / 18.0) * 0.12
    dirt = dirt * (1 - ruts[..., None])
    col = col * (1 - road[..., None]) + dirt * road[..., None]
    col = col * (1 - 0.35 * np.clip(verge, 0, 1)[..., None])
    height = height - road * 6
    shade = _relief(height, 0.6)
    col = np.clip(col * shade[..., None], 0, 1)
    img = Image.fromarray((col * 255 + 0.5).astype(np.uint8), "RGB").convert("RGBA")
    _blades(img, rng, tones, 9000, dist < half + 4)
    slots = [(x, H - 1 - y) for x, y, _ in desc["slots"]]
    for (x, y, _), (px, py) in zip(desc["slots"], slots):
        if not (0 <= px < W and 0 <= py < H) or dist[int(py), int(px)] < SLOT_CLEARANCE:
            raise ValueError("%s: the build slot at (%g, %g) lies off the map or on a road"
                             % (desc["file"], x, y))

    def clear(x, y, margin):
        if dist[min(H - 1, max(0, int(y))), min(W - 1, max(0, int(x)))] < half + margin:
            return False
        return all((x - sx) ** 2 + ((y - sy) * 2) ** 2 > (60 + margin) ** 2 for sx, sy in slots)

    draw = ImageDraw.Draw(img)
    for _ in range(900):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        d = dist[int(y), int(x)]
        near_road = half - 6 < d < half + 14
        if near_road or rng.rand() < 0.25:
            shade_c = tuple(int(c) for c in np.array(look.rgb("rock")) * rng.uniform(0.8, 1.1))
            _stone(draw, x, y, rng.uniform(1.2, 3.2), shade_c)
    leaf = look.rgb("grass") if desc["ground"] == "meadow" else (112, 128, 60)
    things = []
    for _ in range(400):
        x, y = rng.uniform(-10, W + 10), rng.uniform(10, H + 20)
        if clear(x, y, 24):
            things.append((y, x))
    things = sorted(things[:60])
    for y, x in things:
        kind = rng.rand()
        if kind < 0.55:
            tint = tuple(int(c * rng.uniform(0.85, 1.1)) for c in leaf)
            _bush(img, x, y, rng.uniform(9, 15), rng, tint)
        elif kind < 0.8:
            _stone(ImageDraw.Draw(img), x, y, rng.uniform(6, 11), look.rgb("rock"), 0.6)
        else:
            tint = tuple(int(c * rng.uniform(0.75, 0.95)) for c in leaf)
            _tree(img, x, y, rng.uniform(16, 22), rng, tint)
    return img.convert("RGB")


def world_picture():
    """The world map: a coast, a river, a forest belt and hills, with room
    for the flags and dotted paths the game places itself."""
    w, h = 2048, 1536
    seed = 900
    rng = np.random.RandomState(seed)
    broad = paint.value_noise(w, h, 512, seed + 1, octaves=4)
    mid = paint.value_noise(w, h, 128, seed + 2, octaves=3)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    # Land rises from the sea on the lower left to hills on the upper right.
    rise = (x / w) * 0.55 + (1 - y / h) * 0.45
    height = rise * 0.8 + broad * 0.45 + mid * 0.12 - 0.25
    col, _ = ground(w, h, GROUNDS["meadow"], seed)
    sea = height < 0.22
    beach = (height >= 0.22) & (height < 0.238)
    hills = _smoothstep(0.68, 0.85, height)
    water = _tone("water_deep") + (_tone("water") - _tone("water_deep")) * _smoothstep(0.1, 0.22, height)[..., None]
    col = np.where(sea[..., None], water, col)
    col = np.where(beach[..., None], _tone("sand") * (0.95 + 0.1 * mid[..., None]), col)
    rock = _tone("rock_dark") + (_tone("rock_light") - _tone("rock_dark")) * mid[..., None]
    col = col * (1 - hills[..., None]) + rock * hills[..., None]
    river = _smooth_line([(1750, 1560), (1640, 1380), (1700, 1220), (1480, 1120), (1330, 1180), (1150, 1020),
                          (1000, 1050), (880, 880), (700, 820), (640, 640), (470, 560), (400, 380)], 16)
    river = np.array([(px, py + (h - H)) for px, py in river])
    rd = _distance_to(river[::2], w, h)
    river_mask = 1 - _smoothstep(10, 16, rd + (mid - 0.5) * 8)
    col = col * (1 - river_mask[..., None]) + _tone("water")[None, None, :] * river_mask[..., None]
    relief = height * 220 * (1 - sea) + hills * 60
    shade = _relief(relief, 1.0)
    col = np.clip(col * shade[..., None], 0, 1)
    # Surf: a light line where sea meets sand.
    surf = (1 - _smoothstep(0.0, 0.012, np.abs(height - 0.215)))
    col = col * (1 - 0.5 * surf[..., None]) + 0.5 * surf[..., None]
    img = Image.fromarray((col * 255 + 0.5).astype(np.uint8), "RGB").convert("RGBA")
    forest = []
    for _ in range(5000):
        px, py = rng.uniform(0, w), rng.uniform(0, h)
        hv = height[int(py), int(px)]
        if 0.3 < hv < 0.64 and rd[int(py), int(px)] > 30 and broad[int(py), int(px)] > 0.5:
            forest.append((py, px))
    for py, px in sorted(forest[:900]):
        tint = tuple(int(c * rng.uniform(0.7, 0.95)) for c in look.rgb("grass"))
        _tree(img, px, py, rng.uniform(14, 20), rng, tint)
    draw = ImageDraw.Draw(img)
    for _ in range(500):
        px, py = rng.uniform(0, w), rng.uniform(0, h)
        if height[int(py), int(px)] > 0.7:
            _stone(draw, px, py, rng.uniform(5, 12), look.rgb("rock"), 0.6)
    return img.convert("RGB")


def load_levels():
    folder = os.path.join(HERE, "levels")
    out = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            path = os.path.join(folder, name)
            with open(path) as f:
                try:
                    desc = json.load(f)
                except json.JSONDecodeError as e:
                    raise ValueError("%s: %s" % (path, e))
            desc["file"] = path
            out.append((name[:-5], desc))
    return out


def build(out):
    folder = os.path.join(out, "images/maps")
    os.makedirs(folder, exist_ok=True)
    for name, desc in load_levels():
        number = int(name[len("level"):])
        level_picture(desc).save(os.path.join(folder, "map%d.jpg" % number), quality=88,
                                 optimize=True, progressive=False)
    os.makedirs(os.path.join(out, "images/map"), exist_ok=True)
    world_picture().save(os.path.join(out, "images/map/worldmap.jpg"), quality=86, optimize=True)
