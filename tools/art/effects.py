"""The shot effects and projectiles: hit splashes, the lightning beam and
sparks, flames, the explosion and the sea strike's water splash, the healing
glow, ice and the shells.

Painted with numpy, cairo and PIL from seeded random numbers, so every run
paints the same pixels. Sheets are named after the atlas names the shot
effects ask for ("splash", "lighting", "electro", "fire2"); frame pictures
keep the ground point at the centre like the units', except where the effect
is anchored elsewhere (flames and sparks stand on the target's feet, the beam
starts at its left edge).
"""

import math
import os

import cairo
import numpy as np
from PIL import Image

import look
import pack
import paint


def splash_frames():
    """A bullet striking: a flash, flying grit and a dust puff (11 frames)."""
    out = []
    rng = np.random.RandomState(11)
    grit = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.5, 1.0), rng.uniform(1.2, 2.4)) for _ in range(14)]
    for i in range(11):
        t = i / 11.0
        s, ctx = paint.surface(64, 64)
        cx, cy = 32, 36
        puff = 6 + 16 * math.sqrt(t)
        for k in range(5):
            a = k * 2 * math.pi / 5 + 0.3
            ctx.arc(cx + math.cos(a) * puff * 0.45, cy - 3 * t * 6 + math.sin(a) * puff * 0.22, puff * 0.5,
                    0, 2 * math.pi)
            ctx.set_source_rgba(*paint.rgbf(look.rgb("dirt_light")), 0.55 * (1 - t) ** 1.2)
            ctx.fill()
        for a, speed, size in grit:
            d = 26 * speed * math.sqrt(t)
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d * 0.5 - 18 * t * (1 - t) * speed
            ctx.arc(x, y, size * (1 - 0.5 * t), 0, 2 * math.pi)
            ctx.set_source_rgba(*paint.rgbf(look.rgb("dirt_dark")), 1 - t)
            ctx.fill()
        if i < 4:
            r = 10 - 2 * i
            grad = cairo.RadialGradient(cx, cy - 4, 0, cx, cy - 4, r)
            grad.add_color_stop_rgba(0, 1, 1, 0.9, 1)
            grad.add_color_stop_rgba(0.4, 1, 0.8, 0.3, 0.9)
            grad.add_color_stop_rgba(1, 1, 0.5, 0.1, 0)
            ctx.set_source(grad)
            ctx.arc(cx, cy - 4, r, 0, 2 * math.pi)
            ctx.fill()
        out.append(("splash1_%04d.png" % (i + 1), paint.to_image(s)))
    return out


def _bolt(rng, x0, y0, x1, y1, spread, depth):
    pts = [(x0, y0), (x1, y1)]
    for _ in range(depth):
        nxt = [pts[0]]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            mx, my = (ax + bx) / 2, (ay + by) / 2
            seg = math.hypot(bx - ax, by - ay)
            nxt += [(mx + rng.uniform(-0.1, 0.1) * seg, my + rng.uniform(-spread, spread) * seg / 60), (bx, by)]
        pts = nxt
        spread *= 0.6
    return pts


def _stroke_bolt(ctx, pts, colour, core):
    for width, alpha, rgb in ((7, 0.25, colour), (3.5, 0.7, colour), (1.4, 1.0, core)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgba(*paint.rgbf(rgb), alpha)
        ctx.set_line_width(width)
        ctx.set_line_join(1)
        ctx.stroke()


def lighting_frames():
    """The tesla beam, stretched by the game from shooter to target; it
    starts at the left edge, centred vertically."""
    out = []
    for i in range(6):
        rng = np.random.RandomState(100 + i)
        s, ctx = paint.surface(256, 48)
        for strand in range(2):
            pts = _bolt(rng, 2, 24, 254, 24 + rng.uniform(-3, 3), 14 if strand == 0 else 9, 6)
            _stroke_bolt(ctx, pts, look.rgb("glow_blue"), (240, 250, 255))
        img = paint.glow(paint.to_image(s), 3, 0.8)
        out.append(("lighting%04d.png" % (i + 1), img))
    return out


def electro_frames():
    """Sparks crawling over a shocked target, standing on its feet."""
    out = []
    for size, (w, h) in (("man", (64, 80)), ("tank", (96, 96))):
        for i in range(4):
            rng = np.random.RandomState(200 + i + (10 if size == "tank" else 0))
            s, ctx = paint.surface(w, h)
            for _ in range(4 if size == "man" else 6):
                a = rng.uniform(0, 2 * math.pi)
                cx, cy = w / 2 + rng.uniform(-w * 0.25, w * 0.25), h * rng.uniform(0.3, 0.8)
                length = rng.uniform(14, 26) * (1.3 if size == "tank" else 1.0)
                pts = _bolt(rng, cx, cy, cx + math.cos(a) * length, cy + math.sin(a) * length, 10, 3)
                _stroke_bolt(ctx, pts, look.rgb("glow_blue"), (250, 255, 255))
            out.append(("electro_%s_%04d.png" % (size, i + 1), paint.glow(paint.to_image(s), 2.5, 0.9)))
    return out


def _flame_colour(v):
    """Heat in [0, 1] to flame colour and alpha."""
    stops = np.array([[0.0, 0.35, 0.05, 0.02, 0.0], [0.25, 0.75, 0.15, 0.03, 0.6],
                      [0.5, 0.98, 0.45, 0.08, 0.9], [0.75, 1.0, 0.78, 0.25, 1.0], [1.0, 1.0, 0.97, 0.75, 1.0]])
    out = [np.interp(v, stops[:, 0], stops[:, k]) for k in range(1, 5)]
    return np.dstack(out[:3]), out[3]


def fire_frames():
    """Flames standing on the burning target's feet, looping in 10 frames."""
    w, h = 64, 96
    base = paint.value_noise(64, 192, 16, 7, octaves=4)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    u = (x + 0.5 - w / 2) / (w * 0.36)
    v = (h - y - 0.5) / (h * 0.85)
    shape = np.clip(1 - np.abs(u) / np.maximum(0.05, 1 - v ** 1.4), 0, 1) * np.clip(1 - v, 0, 1) ** 0.6
    out = []
    for i in range(10):
        shift = int(round(i * 192 / 10))
        n = np.roll(base, -shift, axis=0)[:h, :]
        # Noise bends the flame sideways more the higher it rises: tongues.
        bent = np.clip(1 - np.abs(u + (n - 0.5) * 1.2 * v) / np.maximum(0.05, 1 - v ** 1.4), 0, 1)
        tongues = bent * np.clip(1 - v, 0, 1) ** 0.6
        heat = np.clip(np.maximum(shape * 0.6, tongues) * (0.45 + 1.0 * n) - 0.12, 0, 1) ** 1.1
        rgb, a = _flame_colour(heat)
        img = paint.from_float(rgb, a)
        out.append(("fire2_%04d.png" % (i + 1), paint.glow(img, 2, 0.6)))
    return out


def explosion_frames():
    """A shell or bomb going off: fireball, sparks, then rolling smoke (12)."""
    w = h = 128
    noise = paint.value_noise(128, 128, 24, 31, octaves=4)
    rng = np.random.RandomState(41)
    debris = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.6, 1.0)) for _ in range(16)]
    out = []
    for i in range(12):
        t = i / 11.0
        cy = 76 - 14 * t
        r = 22 + 34 * (1 - (1 - t) ** 2.5)
        d = paint.radial(w, h, 64, cy, r, r * 0.8)
        lumpy = d - 0.35 * (noise - 0.5)
        body = np.clip((1 - lumpy) * 3, 0, 1)
        heat = np.clip((1 - lumpy * (0.7 + 1.6 * t)) * 1.7 - t * 1.0, 0, 1)
        fire_rgb, fire_a = _flame_colour(heat)
        smoke = np.array(paint.rgbf((70, 64, 60)), np.float32) * (0.7 + 0.5 * noise[..., None])
        k = heat[..., None] ** 0.5
        rgb = fire_rgb * k + smoke * (1 - k)
        alpha = body * np.clip(1.25 - t ** 1.5, 0, 1)
        img = paint.from_float(rgb, np.maximum(alpha, fire_a * (1 - t)))
        s, ctx = paint.surface(w, h)
        for a, speed in debris:
            dd = 60 * speed * t ** 0.7
            x = 64 + math.cos(a) * dd
            yy = 76 + math.sin(a) * dd * 0.5 - 40 * speed * t * (1 - t)
            ctx.arc(x, yy, 2.2 * (1 - t) + 0.6, 0, 2 * math.pi)
            ctx.set_source_rgba(1.0, 0.75, 0.3, 1 - t)
            ctx.fill()
        img = Image.alpha_composite(img, paint.to_image(s))
        out.append(("explosion_%04d.png" % (i + 1), paint.glow(img, 3, 0.5)))
    return out


def watersplash_frames():
    """A bomb landing in water: a white column of spray rising and falling
    back, drops flung outward and a ring spreading on the surface (12)."""
    w, h = 128, 128
    cx, cy = 64, 100
    rng = np.random.RandomState(61)
    drops = [(rng.uniform(-0.5, 0.5) * math.pi, rng.uniform(0.5, 1.0), rng.uniform(1.6, 3.2)) for _ in range(18)]
    foam = look.rgb("white")
    water = look.rgb("water")
    out = []
    for i in range(12):
        # The last frame keeps a trace of foam: it ends on a ripple, not on nothing.
        t = i / 12.0
        s, ctx = paint.surface(w, h)
        # The ring on the surface, flattened like every ground circle.
        ring = 10 + 44 * t ** 0.7
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(1.0, 0.5)
        ctx.arc(0, 0, ring, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*paint.rgbf(water), 0.8 * (1 - t))
        ctx.set_line_width(5 * (1 - t) + 1)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*paint.rgbf(foam), 0.7 * (1 - t))
        ctx.set_line_width(2 * (1 - t) + 0.5)
        ctx.stroke()
        # The column climbs for the first third, then slumps back.
        height = 80 * math.sin(math.pi * min(1.0, t * 1.4))
        width = 12 + 14 * t
        if height > 1:
            grad = cairo.LinearGradient(0, cy - height, 0, cy)
            grad.add_color_stop_rgba(0, *paint.rgbf(foam), 0.95 * (1 - t * 0.6))
            grad.add_color_stop_rgba(1, *paint.rgbf(water), 0.85 * (1 - t * 0.5))
            ctx.move_to(cx - width, cy)
            ctx.curve_to(cx - width * 0.6, cy - height * 0.5, cx - width * 0.5, cy - height, cx, cy - height)
            ctx.curve_to(cx + width * 0.5, cy - height, cx + width * 0.6, cy - height * 0.5, cx + width, cy)
            ctx.close_path()
            ctx.set_source(grad)
            ctx.fill()
        for a, speed, size in drops:
            d = 50 * speed * t
            x = cx + math.sin(a) * d
            y = cy - 90 * speed * t + 110 * t * t
            if y > cy:
                continue
            ctx.arc(x, y, size * (1 - 0.4 * t), 0, 2 * math.pi)
            ctx.set_source_rgba(*paint.rgbf(foam), 1 - t)
            ctx.fill()
        out.append(("watersplash_%04d.png" % (i + 1), paint.glow(paint.to_image(s), 1.5, 0.5)))
    return out


def heal_frames():
    """Green crosses and sparkles rising round a healed unit (8 frames)."""
    out = []
    rng = np.random.RandomState(51)
    motes = [(rng.uniform(14, 50), rng.uniform(0, 1), rng.uniform(3, 6)) for _ in range(7)]
    for i in range(8):
        t = i / 8.0
        s, ctx = paint.surface(64, 96)
        for x, phase, size in motes:
            k = (t + phase) % 1.0
            y = 88 - 70 * k
            alpha = math.sin(math.pi * k)
            ctx.set_source_rgba(0.45, 0.95, 0.4, alpha)
            ctx.rectangle(x - size / 2, y - size * 1.5, size, size * 3)
            ctx.rectangle(x - size * 1.5, y - size / 2, size * 3, size)
            ctx.fill()
        out.append(("heal_%04d.png" % (i + 1), paint.glow(paint.to_image(s), 2, 1.2)))
    return out


def projectiles():
    out = []
    s, ctx = paint.surface(24, 8)
    grad = cairo.LinearGradient(0, 0, 24, 0)
    grad.add_color_stop_rgba(0, 1, 0.8, 0.3, 0)
    grad.add_color_stop_rgba(1, 1, 0.95, 0.7, 1)
    ctx.set_source(grad)
    paint.rounded_rect(ctx, 1, 2.5, 22, 3, 1.5)
    ctx.fill()
    out.append(("bullet.png", paint.glow(paint.to_image(s), 1.2)))
    for name, r, colour in (("shell.png", 7, look.rgb("iron_dark")), ("frost_shot.png", 6, look.rgb("ice"))):
        s, ctx = paint.surface(2 * r + 6, 2 * r + 6)
        c = r + 3
        grad = cairo.RadialGradient(c - r * 0.4, c - r * 0.4, 0, c, c, r)
        grad.add_color_stop_rgb(0, *[min(1, v / 255 + 0.45) for v in colour])
        grad.add_color_stop_rgb(1, *paint.rgbf(colour))
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source(grad)
        ctx.fill_preserve()
        ctx.set_source_rgb(*paint.rgbf(look.OUTLINE_RGB))
        ctx.set_line_width(1.2)
        ctx.stroke()
        img = paint.to_image(s)
        out.append((name, paint.glow(img, 2, 0.8) if name.startswith("frost") else img))
    out.append(("airbomb.png", _airbomb()))
    return out


def _airbomb():
    """The falling bomb, nose down, as seen from the tilted camera."""
    s, ctx = paint.surface(28, 52)
    body = cairo.LinearGradient(4, 0, 24, 0)
    body.add_color_stop_rgb(0, *paint.rgbf((120, 130, 110)))
    body.add_color_stop_rgb(0.35, *paint.rgbf((88, 100, 70)))
    body.add_color_stop_rgb(1, *paint.rgbf((40, 46, 34)))
    ctx.move_to(14, 50)
    ctx.curve_to(2, 40, 4, 18, 8, 12)
    ctx.line_to(20, 12)
    ctx.curve_to(24, 18, 26, 40, 14, 50)
    ctx.close_path()
    ctx.set_source(body)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(look.OUTLINE_RGB))
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.set_source_rgb(*paint.rgbf(look.rgb("iron_dark")))
    for x0, x1 in ((3, 11), (17, 25)):
        ctx.move_to(14, 14)
        ctx.line_to(x0, 2)
        ctx.line_to(x1, 2)
        ctx.close_path()
        ctx.fill()
    ctx.set_source_rgb(*paint.rgbf(look.rgb("ui_gold")))
    ctx.rectangle(6, 24, 16, 3)
    ctx.fill()
    return paint.to_image(s)


def ice_block():
    """The block a frozen unit stands in: translucent, lit from the upper left."""
    w, h = 72, 92
    s, ctx = paint.surface(w, h)
    front = [(10, 30), (40, 40), (40, 88), (10, 78)]
    side = [(40, 40), (64, 28), (64, 74), (40, 88)]
    top = [(10, 30), (34, 18), (64, 28), (40, 40)]
    for poly, c0, c1, a in ((front, (200, 236, 250), (120, 190, 225), 0.72),
                            (side, (140, 200, 232), (80, 150, 200), 0.78),
                            (top, (240, 252, 255), (200, 236, 250), 0.85)):
        grad = cairo.LinearGradient(0, poly[0][1] - 10, 0, poly[2][1])
        grad.add_color_stop_rgba(0, *paint.rgbf(c0), a)
        grad.add_color_stop_rgba(1, *paint.rgbf(c1), a)
        ctx.move_to(*poly[0])
        for p in poly[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_source(grad)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.95, 1, 1, 0.9)
        ctx.set_line_width(1.2)
        ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(2)
    ctx.move_to(15, 45)
    ctx.line_to(22, 50)
    ctx.move_to(15, 53)
    ctx.line_to(19, 56)
    ctx.stroke()
    return paint.to_image(s)


def ice_piece(seed):
    """A patch of ice on the road, flat on the ground (2:1)."""
    rng = np.random.RandomState(seed)
    s, ctx = paint.surface(56, 30)
    n = 9
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        r = rng.uniform(0.7, 1.0)
        pts.append((28 + math.cos(a) * 25 * r, 15 + math.sin(a) * 12 * r))
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    grad = cairo.LinearGradient(0, 2, 0, 28)
    grad.add_color_stop_rgba(0, 0.93, 0.99, 1, 0.9)
    grad.add_color_stop_rgba(1, 0.55, 0.8, 0.92, 0.85)
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.move_to(14, 12)
    ctx.line_to(24, 9)
    ctx.stroke()
    return paint.to_image(s)


SHEETS = {
    "images/effects/splash": splash_frames,
    "images/effects/lighting": lighting_frames,
    "images/effects/electro": electro_frames,
    "images/effects/fire2": fire_frames,
    "images/effects/explosion": explosion_frames,
    "images/effects/watersplash": watersplash_frames,
    "images/effects/heal": heal_frames,
    "images/effects/projectiles": projectiles,
}


def build(out):
    for sheet, make in SHEETS.items():
        pack.pack(os.path.join(out, sheet), make())
    paint.save(ice_block(), os.path.join(out, "images/effects/ice_block.png"))
    for i in (1, 2, 3):
        paint.save(ice_piece(60 + i), os.path.join(out, "images/effects/ice%d.png" % i))
