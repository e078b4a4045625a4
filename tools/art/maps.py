"""The battle maps and the world map, painted with numpy and PIL.

Each level is described once, in `levels/levelN.json`: its earth and sky
routes (main lanes, in map points: 1024x768, y up, origin bottom left, the
space the level file uses) and its build slots ([x, y, active]). The painter
lays a dirt road along every earth route, so creeps walk where the road is,
and keeps slots and roads clear of bushes and rocks. The level files take
the same routes and slots from the same description.

Ground: seeded value noise mixes the ground kind's tones (meadow grass or
autumn rust), the relief of a noise height field is shaded by the common
sun, and the road gets a clean edge with a worn verge. A noise field groups
the scatter into thickets, rock fields and flowered clearings; props come
in several kinds (round and fir trees, bushes, rocks, fences, a ruined
wall), all inked and lit like the figures. Each level has one landmark
where there is most room, an enemy camp with its fire where each road
comes in and the player's gate where the roads leave.
"""

import json
import math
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


def _blur(mask, radius):
    """A [0, 1] map blurred by a Gaussian of the given radius."""
    img = Image.fromarray((np.clip(mask, 0, 1) * 255 + 0.5).astype(np.uint8))
    return np.asarray(img.filter(ImageFilter.GaussianBlur(radius)), np.float32) / 255.0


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
    # Ink as heavy as the figures' on rocks big enough to carry it, wider on the shadow side.
    ink = 1 if r < 4 else 2
    draw.ellipse([x - r - ink, y - r * squash - ink, x + r + 2 * ink - 1, y + r * squash + 2 * ink - 1],
                 fill=look.OUTLINE_RGB + (255,))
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
        draw.ellipse([x + cx - cr - 2, y + cy - cr - 2, x + cx + cr + 3, y + cy + cr + 3],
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


def _conifer(img, x, y, r, rng, leaf):
    """A fir: stacked tiers of needles over a short trunk."""
    draw = ImageDraw.Draw(img)
    shade = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shade).ellipse([x - r * 0.3, y - r * 0.25, x + r * 1.5, y + r * 0.35],
                                  fill=look.SHADOW_RGB + (100,))
    img.alpha_composite(shade.filter(ImageFilter.GaussianBlur(r * 0.2)))
    draw.rectangle([x - r * 0.1 - 1, y - r * 0.5, x + r * 0.1 + 1, y + 1], fill=look.OUTLINE_RGB + (255,))
    draw.rectangle([x - r * 0.1, y - r * 0.5, x + r * 0.1, y], fill=look.rgb("wood_dark") + (255,))
    dark = tuple(int(c * 0.55) for c in leaf)
    light = tuple(min(255, int(c * 1.2)) for c in leaf)
    for k in range(3):
        base = y - r * (0.35 + 0.55 * k)
        half = r * (0.75 - 0.18 * k)
        tip = base - r * 0.9
        pts = [(x - half, base), (x, tip), (x + half, base)]
        draw.polygon([(px + (1.5 if px > x else -1.5 if px < x else 0), py + (1.5 if py == base else -1.5))
                      for px, py in pts], fill=look.OUTLINE_RGB + (255,))
        draw.polygon(pts, fill=dark + (255,))
        draw.polygon([(x - half * 0.85, base - 1), (x, tip + 2), (x + half * 0.15, base - 1)], fill=leaf + (255,))
        draw.line([(x - half * 0.5, base - r * 0.3), (x - 1, tip + r * 0.2)], fill=light + (255,), width=2)


def _flowers(draw, x, y, rng, colours):
    """A patch of small flowers, their colours picked from `colours`."""
    for _ in range(rng.randint(5, 11)):
        fx, fy = x + rng.uniform(-12, 12), y + rng.uniform(-6, 6)
        c = colours[rng.randint(len(colours))]
        draw.ellipse([fx - 2.2, fy - 2.2, fx + 2.2, fy + 2.2], fill=look.OUTLINE_RGB + (200,))
        draw.ellipse([fx - 1.5, fy - 1.5, fx + 1.5, fy + 1.5], fill=c + (255,))
        draw.point((fx - 0.5, fy - 0.5), fill=(255, 240, 160, 255))


def _fence(draw, x, y, angle, posts):
    """A run of split-rail fence along `angle` (radians, picture axes)."""
    dx, dy = math.cos(angle) * 16, math.sin(angle) * 16
    tops = []
    for k in range(posts):
        px, py = x + dx * k, y + dy * k
        draw.rectangle([px - 2.5, py - 15, px + 2.5, py + 1], fill=look.OUTLINE_RGB + (255,))
        draw.rectangle([px - 1.5, py - 14, px + 1.5, py], fill=look.rgb("wood") + (255,))
        tops.append((px, py))
    for lift in (10, 5):
        line = [(px, py - lift) for px, py in tops]
        draw.line(line, fill=look.OUTLINE_RGB + (255,), width=4)
        draw.line(line, fill=look.rgb("wood_dark") + (255,), width=2)


def _ruined_wall(draw, x, y, rng):
    """A broken run of dry-stone wall: blocks of uneven height."""
    heights = [rng.randint(1, 4) for _ in range(rng.randint(4, 7))]
    for k, courses in enumerate(heights):
        bx = x + k * 13
        for c in range(courses):
            by = y - c * 8
            draw.rectangle([bx - 1, by - 9, bx + 13, by + 1], fill=look.OUTLINE_RGB + (255,))
            draw.rectangle([bx, by - 8, bx + 12, by], fill=look.rgb("stone_dark") + (255,))
            draw.rectangle([bx, by - 8, bx + 12, by - 5], fill=look.rgb("stone") + (255,))
    for _ in range(3):
        _stone(draw, x + rng.uniform(-6, 13 * len(heights) + 6), y + rng.uniform(2, 8), rng.uniform(2, 4),
               look.rgb("stone_dark"))


def _tent(draw, x, y, cloth):
    """An enemy camp's tent, seen from the tilted camera."""
    dark = tuple(int(c * 0.6) for c in cloth)
    draw.ellipse([x - 20, y - 4, x + 26, y + 8], fill=look.SHADOW_RGB + (90,))
    front = [(x - 18, y + 2), (x, y - 26), (x + 18, y + 2)]
    side = [(x, y - 26), (x + 18, y + 2), (x + 30, y - 6), (x + 12, y - 32)]
    draw.polygon(side, fill=dark + (255,), outline=look.OUTLINE_RGB + (255,))
    draw.polygon(front, fill=cloth + (255,), outline=look.OUTLINE_RGB + (255,))
    draw.polygon([(x - 5, y + 2), (x, y - 12), (x + 5, y + 2)], fill=look.OUTLINE_RGB + (255,))
    draw.line([(x, y - 26), (x, y - 38)], fill=look.OUTLINE_RGB + (255,), width=2)
    draw.polygon([(x, y - 38), (x + 10, y - 35), (x, y - 32)], fill=look.rgb("enemy_red") + (255,))


def _camp_fire(draw, x, y):
    """The camp's fire: logs in a ring of stones, embers glowing (the level
    file may set rising smoke on it)."""
    draw.ellipse([x - 11, y - 3, x + 13, y + 7], fill=look.SHADOW_RGB + (90,))
    for k in range(9):
        a = 2 * math.pi * k / 9
        _stone(draw, x + 10 * math.cos(a), y + 4.5 * math.sin(a), 2.6, look.rgb("stone"))
    draw.ellipse([x - 7, y - 3, x + 7, y + 3], fill=(46, 30, 22, 255))
    for dx in (-1, 1):
        draw.line([(x - 6 * dx, y + 2), (x + 5 * dx, y - 3)], fill=look.OUTLINE_RGB + (255,), width=5)
        draw.line([(x - 6 * dx, y + 2), (x + 5 * dx, y - 3)], fill=look.rgb("wood_dark") + (255,), width=3)
    draw.polygon([(x - 5, y), (x - 2, y - 10), (x, y - 5), (x + 3, y - 13), (x + 5, y)],
                 fill=(236, 120, 36, 255), outline=look.OUTLINE_RGB + (255,))
    draw.polygon([(x - 2, y), (x + 1, y - 7), (x + 3, y)], fill=(255, 220, 110, 255))


def _gate(draw, x, y, across):
    """The player's gate where the road leaves: two stone pillars, one on
    each side of the road, with blue banners."""
    for side in (-1, 1):
        px, py = x + across[0] * side, y + across[1] * side
        draw.ellipse([px - 14, py - 4, px + 18, py + 8], fill=look.SHADOW_RGB + (100,))
        draw.rectangle([px - 10, py - 42, px + 10, py + 2], fill=look.OUTLINE_RGB + (255,))
        draw.rectangle([px - 9, py - 41, px + 9, py + 1], fill=look.rgb("stone_dark") + (255,))
        draw.rectangle([px - 9, py - 41, px + 2, py + 1], fill=look.rgb("stone") + (255,))
        for c in range(1, 5):
            draw.line([(px - 9, py - 41 + c * 9), (px + 9, py - 41 + c * 9)], fill=look.rgb("stone_dark") + (255,))
        draw.rectangle([px - 12, py - 47, px + 12, py - 41], fill=look.OUTLINE_RGB + (255,))
        draw.rectangle([px - 11, py - 46, px + 11, py - 42], fill=look.rgb("stone") + (255,))
        draw.polygon([(px - 6, py - 38), (px + 6, py - 38), (px + 6, py - 18), (px, py - 22), (px - 6, py - 18)],
                     fill=look.rgb("hero_blue") + (255,), outline=look.OUTLINE_RGB + (255,))
        draw.ellipse([px - 2, py - 33, px + 2, py - 29], fill=look.rgb("hero_gold") + (255,))


def _landmark(img, kind, x, y, rng, leaf):
    draw = ImageDraw.Draw(img)
    if kind == "ruin":
        # A broken round watchtower, overgrown.
        draw.ellipse([x - 34, y - 8, x + 46, y + 18], fill=look.SHADOW_RGB + (110,))
        draw.ellipse([x - 33, y - 14, x + 33, y + 12], fill=look.OUTLINE_RGB + (255,))
        draw.rectangle([x - 33, y - 52, x + 33, y - 1], fill=look.OUTLINE_RGB + (255,))
        draw.ellipse([x - 31, y - 12, x + 31, y + 10], fill=look.rgb("stone_dark") + (255,))
        draw.rectangle([x - 31, y - 50, x + 31, y - 1], fill=look.rgb("stone_dark") + (255,))
        draw.rectangle([x - 31, y - 50, x + 6, y - 1], fill=look.rgb("stone") + (255,))
        for c in range(1, 6):
            yy = y - 50 + c * 9
            draw.line([(x - 31, yy), (x + 31, yy)], fill=look.rgb("rock_dark") + (255,))
            for k in range(-3, 4):
                bx = x + k * 10 + (5 if c % 2 else 0)
                draw.line([(bx, yy - 9), (bx, yy)], fill=look.rgb("rock_dark") + (255,))
        # The broken top: a jagged crown and the dark inside.
        draw.ellipse([x - 31, y - 62, x + 31, y - 38], fill=look.OUTLINE_RGB + (255,))
        draw.ellipse([x - 27, y - 59, x + 27, y - 41], fill=(60, 52, 46, 255))
        for k, h in enumerate((10, 4, 14, 0, 8, 2, 12)):
            bx = x - 30 + k * 9
            draw.rectangle([bx, y - 52 - h, bx + 8, y - 46], fill=look.OUTLINE_RGB + (255,))
            draw.rectangle([bx + 1, y - 51 - h, bx + 7, y - 47], fill=look.rgb("stone") + (255,))
        for k in range(3):
            _bush(img, x - 26 + k * 24, y + 4 - (k % 2) * 4, rng.uniform(8, 11), rng, leaf)
        for _ in range(5):
            _stone(draw, x + rng.uniform(-50, 50), y + rng.uniform(8, 24), rng.uniform(3, 6), look.rgb("stone"))
    elif kind == "pond":
        mask = Image.new("L", img.size, 0)
        md = ImageDraw.Draw(mask)
        for k in range(5):
            a = 2 * math.pi * k / 5
            md.ellipse([x + math.cos(a) * 24 - 44, y + math.sin(a) * 10 - 22, x + math.cos(a) * 24 + 44,
                        y + math.sin(a) * 10 + 22], fill=255)
        mask = mask.filter(ImageFilter.GaussianBlur(3)).point(lambda v: 255 if v > 128 else 0)
        rim = mask.filter(ImageFilter.MaxFilter(7))
        img.paste(look.rgb("dirt_dark") + (255,), (0, 0), rim)
        img.paste(look.OUTLINE_RGB + (255,), (0, 0), mask.filter(ImageFilter.MaxFilter(3)))
        img.paste(look.rgb("water_deep") + (255,), (0, 0), mask)
        inner = mask.filter(ImageFilter.MinFilter(9))
        img.paste(look.rgb("water") + (255,), (0, 0), inner)
        for k in range(4):
            draw.line([(x - 30 + k * 14, y - 4 + (k % 2) * 6), (x - 22 + k * 14, y - 4 + (k % 2) * 6)],
                      fill=(200, 230, 245, 255), width=2)
        for k in range(9):
            rx = x - 70 + rng.uniform(0, 20) + (k % 3) * 6
            ry = y + 6 + rng.uniform(-14, 10)
            draw.line([(rx, ry), (rx + rng.uniform(-3, 3), ry - rng.uniform(10, 18))], fill=(70, 100, 40, 255),
                      width=2)
        for k in range(3):
            lx, ly = x + 10 + k * 16, y - 12 + k * 7
            draw.ellipse([lx - 5, ly - 3, lx + 5, ly + 3], fill=(90, 150, 60, 255), outline=look.OUTLINE_RGB + (255,))
    else:
        # A standing-stone circle on a bare knoll.
        draw.ellipse([x - 60, y - 24, x + 60, y + 24], fill=tuple(look.rgb("dirt_light")) + (120,))
        stones = [(math.cos(2 * math.pi * k / 7) * 48, math.sin(2 * math.pi * k / 7) * 18) for k in range(7)]
        for sx, sy in sorted(stones, key=lambda p: p[1]):
            px, py = x + sx, y + sy
            tall = 26 + (int(sx) % 3) * 4
            draw.ellipse([px - 6, py - 3, px + 16, py + 5], fill=look.SHADOW_RGB + (110,))
            draw.rounded_rectangle([px - 8, py - tall - 1, px + 8, py + 1], 4, fill=look.OUTLINE_RGB + (255,))
            draw.rounded_rectangle([px - 7, py - tall, px + 7, py], 3, fill=look.rgb("rock_dark") + (255,))
            draw.rounded_rectangle([px - 7, py - tall, px + 1, py], 3, fill=look.rgb("rock") + (255,))
            draw.line([(px - 4, py - tall + 4), (px - 4, py - 6)], fill=look.rgb("rock_light") + (255,), width=2)


# Ground kinds: grass tones, leaf colour, flower colours.
GROUNDS = {
    "meadow": {"tones": ("grass_dark", "grass", "grass_light"), "leaf": look.rgb("grass"),
               "flowers": ((240, 240, 230), (250, 210, 60), (230, 120, 160))},
    # Autumn: rust and ochre grass under orange crowns, its own palette.
    "autumn": {"tones": ((146, 66, 32), (204, 104, 46), (230, 148, 66)), "leaf": (232, 172, 52),
               "flowers": ((250, 230, 150), (190, 60, 40), (240, 190, 60))},
}

LANDMARKS = {1: "ruin", 2: "pond", 3: "stones"}


# Half the width of a dirt road, in pixels.
ROAD_HALF = 30.0


def lay_road(col, height, dist, seed):
    """Lays dirt where `dist` (to the roads' centre lines) is within the road's
    half width and lights the ground by the sun; gives the picture and the
    road's mask. The road has a clean edge, a soft worn verge and rounded
    inner corners where roads meet."""
    h, w = dist.shape
    wobble = paint.value_noise(w, h, 48, seed + 7, octaves=2) - 0.5
    half = ROAD_HALF
    edge = dist + wobble * 6
    road = 1 - _smoothstep(half - 2.5, half + 1.5, edge)
    # Where roads meet, the inner corner is rounded off as feet and carts wear it.
    road = np.maximum(road, _smoothstep(0.3, 0.5, _blur(road, 12)))
    # A worn verge: the grass thins and pales towards the road, with no dark halo.
    verge = (1 - _smoothstep(half, half + 14, edge)) * (1 - road)
    dirt_noise = paint.value_noise(w, h, 24, seed + 9, octaves=3)
    dirt = _tone("dirt_dark") + (_tone("dirt_light") - _tone("dirt_dark")) * (0.25 + 0.65 * dirt_noise[..., None])
    # Two worn ruts along each road where feet and wheels pass, and a
    # darker lip where the road is cut into the ground.
    ruts = np.exp(-((dist - 11) ** 2) / 18.0) * 0.1
    lip = road * (1 - _smoothstep(0.5, 0.95, _blur(road, 3))) * 0.45
    dirt = dirt * (1 - ruts[..., None]) * (1 - lip[..., None])
    worn = col * 0.5 + _tone("dirt_light") * 0.5
    col = col + (worn - col) * (0.55 * verge * (0.6 + 0.4 * dirt_noise))[..., None]
    col = col * (1 - road[..., None]) + dirt * road[..., None]
    shade = _relief(height - road * 4, 0.6)
    col = np.clip(col * shade[..., None], 0, 1)
    return Image.fromarray((col * 255 + 0.5).astype(np.uint8), "RGB").convert("RGBA"), road


def _on_map(line, margin):
    return [(x, y) for x, y in line if margin <= x < W - margin and margin <= y < H - margin]


def level_picture(desc, number=1):
    seed = desc["seed"]
    rng = np.random.RandomState(seed)
    ground_kind = GROUNDS[desc["ground"]]
    tones = ground_kind["tones"]
    col, height = ground(W, H, tones, seed)
    roads = [_smooth_line(r["main"]) for r in desc["routes"] if r["type"] == "earth"]
    dist = np.full((H, W), 1e9, np.float32)
    for line in roads:
        np.minimum(dist, _distance_to(line, W, H), out=dist)
    half = ROAD_HALF
    img, road = lay_road(col, height, dist, seed)
    _blades(img, rng, tones, 9000, (dist < half + 4) | (road > 0.1))
    slots = [(x, H - 1 - y) for x, y, _ in desc["slots"]]
    for (x, y, _), (px, py) in zip(desc["slots"], slots):
        if not (0 <= px < W and 0 <= py < H) or dist[int(py), int(px)] < SLOT_CLEARANCE:
            raise ValueError("%s: the build slot at (%g, %g) lies off the map or on a road"
                             % (desc["file"], x, y))
    taken = []

    def clear(x, y, margin):
        if dist[min(H - 1, max(0, int(y))), min(W - 1, max(0, int(x)))] < half + margin:
            return False
        if any((x - tx) ** 2 + ((y - ty) * 2) ** 2 < r * r for tx, ty, r in taken):
            return False
        return all((x - sx) ** 2 + ((y - sy) * 2) ** 2 > (60 + margin) ** 2 for sx, sy in slots)

    # Entrances and the exit: an enemy camp where each road comes in, the
    # player's gate where the roads leave.
    draw = ImageDraw.Draw(img)
    marks = []
    for line in roads:
        inside = _on_map(line, 40)
        (ax, ay), (bx, by) = inside[0], inside[min(3, len(inside) - 1)]
        nx, ny = by - ay, ax - bx
        norm = math.hypot(nx, ny) or 1.0
        side = 1 if clear(ax + nx / norm * (half + 40), ay + ny / norm * (half + 40), 0) else -1
        marks.append(("camp", ax + side * nx / norm * (half + 40), ay + side * ny / norm * (half + 40)))
    inside = _on_map(roads[0], 60)
    (ex, ey), (fx, fy) = inside[-1], inside[-4]
    nx, ny = fy - ey, ex - fx
    norm = math.hypot(nx, ny) or 1.0
    marks.append(("gate", ex, ey, nx / norm * (half + 14), ny / norm * (half + 14)))
    for mark in marks:
        taken.append((mark[1], mark[2], 70))
    # The landmark goes where there is most room, away from roads, slots and edges.
    best = None
    for gy in range(100, H - 80, 16):
        for gx in range(110, W - 110, 16):
            room = min([dist[gy, gx]] + [math.hypot(gx - sx, (gy - sy) * 2) - 60 for sx, sy in slots]
                       + [math.hypot(gx - t[0], (gy - t[1]) * 2) - t[2] for t in taken])
            if best is None or room > best[0]:
                best = (room, gx, gy)
    taken.append((best[1], best[2], 90))
    # Scatter follows a noise field: thickets and rock fields, open clearings.
    field = paint.value_noise(W, H, 200, seed + 11, octaves=2)
    for _ in range(1100):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        d = dist[int(y), int(x)]
        near_road = half - 4 < d < half + 16
        if (near_road and rng.rand() < 0.6) or rng.rand() < max(0.0, field[int(y), int(x)] - 0.55) * 1.2:
            shade_c = tuple(int(c) for c in np.array(look.rgb("rock")) * rng.uniform(0.8, 1.1))
            _stone(draw, x, y, rng.uniform(1.2, 3.0), shade_c)
    leaf = ground_kind["leaf"]
    things = []
    for _ in range(2500):
        x, y = rng.uniform(-10, W + 10), rng.uniform(10, H + 20)
        f = field[min(H - 1, max(0, int(y))), min(W - 1, max(0, int(x)))]
        if rng.rand() < np.clip((f - 0.42) * 2.2, 0.02, 1.0) and clear(x, y, 24):
            things.append((y, x, f))
            taken.append((x, y, 14))
        if len(things) >= 75:
            break
    flower_spots = []
    for _ in range(300):
        x, y = rng.uniform(20, W - 20), rng.uniform(20, H - 20)
        if field[int(y), int(x)] < 0.45 and clear(x, y, 10):
            flower_spots.append((x, y))
        if len(flower_spots) >= 14:
            break
    for x, y in flower_spots:
        _flowers(draw, x, y, rng, ground_kind["flowers"])
    for k in range(3):
        line = roads[k % len(roads)]
        i = int(len(line) * (0.25 + 0.25 * k))
        (ax, ay), (bx, by) = line[i], line[min(len(line) - 1, i + 2)]
        angle = math.atan2(by - ay, bx - ax)
        px, py = ax - math.sin(angle) * (half + 22), ay + math.cos(angle) * (half + 22)
        if clear(px, py, -10) and clear(px + math.cos(angle) * 64, py + math.sin(angle) * 64, -10):
            _fence(draw, px, py, angle, 5)
            taken.append((px + math.cos(angle) * 32, py + math.sin(angle) * 32, 44))
    for _ in range(200):
        x, y = rng.uniform(80, W - 160), rng.uniform(80, H - 40)
        if clear(x, y, 20) and clear(x + 80, y, 20):
            _ruined_wall(draw, x, y, rng)
            taken.append((x + 40, y, 60))
            break
    items = sorted([(y, x, f, "thing") for y, x, f in things] + [(m[2], m[1], 0, m) for m in marks]
                   + [(best[2], best[1], 0, "landmark")], key=lambda t: (t[0], t[1]))
    for y, x, f, what in items:
        if what == "landmark":
            _landmark(img, LANDMARKS.get(number, "stones"), x, y, rng, leaf)
            continue
        if isinstance(what, tuple):
            if what[0] == "camp":
                _tent(ImageDraw.Draw(img), x, y, look.rgb("enemy_cloth"))
                _tent(ImageDraw.Draw(img), x + (34 if x < W / 2 else -34), y + 12, look.rgb("enemy_red"))
                _camp_fire(ImageDraw.Draw(img), x + (4 if x < W / 2 else -4), y + 24)
            else:
                _gate(ImageDraw.Draw(img), x, y, (what[3], what[4]))
            continue
        kind = rng.rand()
        tint = tuple(int(c * rng.uniform(0.8, 1.08)) for c in leaf)
        if f > 0.62 and kind < 0.55:
            (_conifer if kind < 0.28 else _tree)(img, x, y, rng.uniform(16, 22),
                                                  rng, tuple(int(c * 0.8) for c in tint))
        elif kind < 0.6:
            _bush(img, x, y, rng.uniform(8, 14), rng, tint)
        elif kind < 0.75:
            _bush(img, x, y, rng.uniform(6, 9), rng, tuple(int(c * 0.75) for c in tint))
            _bush(img, x + 10, y + 3, rng.uniform(5, 8), rng, tint)
        elif kind < 0.9:
            _stone(ImageDraw.Draw(img), x, y, rng.uniform(6, 11), look.rgb("rock"), 0.6)
            _stone(ImageDraw.Draw(img), x + 9, y + 4, rng.uniform(3, 5), look.rgb("rock"), 0.6)
        else:
            _tree(img, x, y, rng.uniform(16, 22), rng, tuple(int(c * 0.85) for c in tint))
    return img.convert("RGB")


def world_picture():
    """The world map: a coast, a river, forests in clumps, a mountain range
    and an autumn east, with trails between the level sites and each
    level's landmark beside its site; the game puts flags on the sites."""
    w, h = 2048, 1536
    seed = 900
    rng = np.random.RandomState(seed)
    broad = paint.value_noise(w, h, 512, seed + 1, octaves=4)
    mid = paint.value_noise(w, h, 128, seed + 2, octaves=3)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    # Land rises from the sea on the lower left to hills on the upper right.
    rise = (x / w) * 0.55 + (1 - y / h) * 0.45
    height = rise * 0.8 + broad * 0.45 + mid * 0.12 - 0.25
    col, _ = ground(w, h, GROUNDS["meadow"]["tones"], seed)
    # The east turns to autumn, where level 3 lies.
    autumn = _smoothstep(0.0, 0.22, x / w - 0.62 + (broad - 0.5) * 0.7 + (mid - 0.5) * 0.25)
    fall, _ = ground(w, h, GROUNDS["autumn"]["tones"], seed + 5)
    col = col + (fall - col) * autumn[..., None]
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
    draw = ImageDraw.Draw(img)
    for (ax, ay, _), (bx, by, _) in zip(WORLD_SITES, WORLD_SITES[1:]):
        _trail(draw, rng, ax, ay, bx, by)
    near_site = np.full((h, w), 1e9, np.float32)
    for sx, sy, _ in WORLD_SITES:
        np.minimum(near_site, np.hypot(x - sx, (y - sy) * 1.6), out=near_site)
    things = []
    for _ in range(9000):
        px, py = rng.uniform(0, w), rng.uniform(0, h)
        iy, ix = int(py), int(px)
        hv = height[iy, ix]
        if near_site[iy, ix] < 140 or rd[iy, ix] < 30 or hv < 0.26:
            continue
        if hv > 0.74 and rng.rand() < 0.08:
            things.append((py, px, "peak"))
        elif 0.3 < hv < 0.68 and broad[iy, ix] > 0.52 and rng.rand() < (broad[iy, ix] - 0.5) * 2.5:
            things.append((py, px, "fir" if hv > 0.5 or rng.rand() < 0.25 else "tree"))
        if len(things) >= 520:
            break
    leaf = look.rgb("grass")
    for py, px, kind in sorted(things):
        k = autumn[int(py), int(px)]
        tint = tuple(int((a + (b - a) * k) * rng.uniform(0.72, 0.98)) for a, b in zip(leaf, GROUNDS["autumn"]["leaf"]))
        if kind == "peak":
            _peak(draw, px, py, rng)
        elif kind == "fir":
            _conifer(img, px, py, rng.uniform(12, 17), rng, tuple(int(c * 0.75) for c in tint))
        else:
            _tree(img, px, py, rng.uniform(13, 18), rng, tint)
    for sx, sy, kind in WORLD_SITES:
        _landmark(img, kind, sx + 90, sy - 10, rng, leaf)
    return img.convert("RGB")


def _trail(draw, rng, ax, ay, bx, by):
    """A winding footpath between two sites of the world map."""
    length = math.hypot(bx - ax, by - ay)
    nx, ny = (ay - by) / length, (bx - ax) / length
    swing, phase = rng.uniform(30, 60), rng.uniform(0, math.pi)
    pts = []
    for k in range(61):
        t = k / 60.0
        off = swing * math.sin(math.pi * t) * math.sin(3 * math.pi * t + phase)
        pts.append((ax + (bx - ax) * t + nx * off, ay + (by - ay) * t + ny * off))
    draw.line(pts, fill=look.rgb("dirt_dark") + (255,), width=12, joint="curve")
    draw.line(pts, fill=look.rgb("dirt_light") + (255,), width=8, joint="curve")


def _peak(draw, x, y, rng):
    """A mountain drawn as a painter would: lit west face, shaded east face,
    snow on the top, inked."""
    half, tall = rng.uniform(34, 60), rng.uniform(50, 90)
    top = (x + rng.uniform(-8, 8), y - tall)
    left, right, foot = (x - half, y), (x + half, y), (x + rng.uniform(-6, 10), y + 4)
    draw.polygon([left, top, right], fill=look.OUTLINE_RGB + (255,))
    draw.polygon([(left[0] + 3, y - 1), top, foot], fill=look.rgb("rock_light") + (255,))
    draw.polygon([top, (right[0] - 3, y - 1), foot], fill=look.rgb("rock_dark") + (255,))
    k = 0.32
    snow_l = (top[0] + (left[0] - top[0]) * k, top[1] + (y - top[1]) * k)
    snow_r = (top[0] + (right[0] - top[0]) * k, top[1] + (y - top[1]) * k)
    draw.polygon([snow_l, top, snow_r, (top[0] + 4, snow_l[1] + 6), (top[0] - 6, snow_l[1] + 2)],
                 fill=(246, 248, 250, 255))
    draw.line([left, top, right], fill=look.OUTLINE_RGB + (255,), width=2)


# Where the world-map screen's level flags stand (picture pixels, y down),
# with the landmark each level is known by beside it.
WORLD_SITES = ((640, 1030, "ruin"), (880, 330, "pond"), (1700, 1010, "stones"))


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
        level_picture(desc, number).save(os.path.join(folder, "map%d.jpg" % number), quality=88,
                                 optimize=True, progressive=False)
    os.makedirs(os.path.join(out, "images/map"), exist_ok=True)
    world_picture().save(os.path.join(out, "images/map/worldmap.jpg"), quality=86, optimize=True)
