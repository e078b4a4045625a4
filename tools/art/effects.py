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
from PIL import Image, ImageFilter

import look
import pack
import paint


def _hot_flash(ctx, cx, cy, r, colour, k=1.0):
    """A flash: a white-hot core falling off through the shot's colour to
    nothing, never a flat disc."""
    grad = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    grad.add_color_stop_rgba(0, 1, 1, 0.95, k)
    grad.add_color_stop_rgba(0.22, 1, 0.96, 0.75, k)
    grad.add_color_stop_rgba(0.5, *colour, 0.75 * k)
    grad.add_color_stop_rgba(1, *colour, 0)
    ctx.set_source(grad)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def _puff(ctx, x, y, r, rgb, alpha):
    """A ball of dust or smoke lit from the upper left, its edge soft."""
    lit = tuple(min(1.0, v * 1.25 + 0.06) for v in rgb)
    dark = tuple(v * 0.62 for v in rgb)
    grad = cairo.RadialGradient(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r)
    grad.add_color_stop_rgba(0, *lit, alpha)
    grad.add_color_stop_rgba(0.55, *rgb, alpha)
    grad.add_color_stop_rgba(0.85, *dark, alpha * 0.85)
    grad.add_color_stop_rgba(1, *dark, 0)
    ctx.set_source(grad)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()


def _streak(ctx, x0, y0, x1, y1, width, rgb, alpha):
    grad = cairo.LinearGradient(x0, y0, x1, y1)
    grad.add_color_stop_rgba(0, *rgb, 0)
    grad.add_color_stop_rgba(1, *rgb, alpha)
    ctx.set_source(grad)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()


def splash_frames():
    """A bullet striking: a hot flash, sparks and grit flying, then a puff
    of dust that rises and thins (11 frames)."""
    out = []
    rng = np.random.RandomState(11)
    grit = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.5, 1.0), rng.uniform(1.0, 2.2)) for _ in range(12)]
    sparks = [(rng.uniform(-math.pi, 0), rng.uniform(0.6, 1.0)) for _ in range(7)]
    puffs = [(rng.uniform(-1, 1), rng.uniform(-0.6, 0.2), rng.uniform(0.6, 1.0)) for _ in range(6)]
    dust = paint.rgbf(look.rgb("dirt_light"))
    for i in range(11):
        t = i / 11.0
        s, ctx = paint.surface(64, 64)
        cx, cy = 32, 38
        for dx, dy, size in puffs:
            r = (5 + 9 * math.sqrt(t)) * size
            _puff(ctx, cx + dx * 10 * math.sqrt(t), cy - 2 + dy * 8 - 10 * t, r, dust, 0.8 * (1 - t) ** 1.3)
        for a, speed, size in grit:
            d = 24 * speed * math.sqrt(t)
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d * 0.5 - 22 * t * (1 - t) * speed
            ctx.arc(x, y, size * (1 - 0.4 * t), 0, 2 * math.pi)
            ctx.set_source_rgba(*paint.rgbf(look.rgb("dirt_dark")), 1 - t ** 2)
            ctx.fill()
        if i < 5:
            for a, speed in sparks:
                d0, d1 = 26 * speed * (t + 0.05), 26 * speed * (t + 0.2)
                _streak(ctx, cx + math.cos(a) * d0, cy - 4 + math.sin(a) * d0, cx + math.cos(a) * d1,
                        cy - 4 + math.sin(a) * d1, 1.6, (1.0, 0.85, 0.4), 1 - i / 5.0)
        if i < 4:
            _hot_flash(ctx, cx, cy - 4, 13 - 2.5 * i, (1.0, 0.55, 0.12), 1 - i / 4.5)
        out.append(("splash1_%04d.png" % (i + 1), paint.to_image(s)))
    return out


def _bolt(rng, x0, y0, x1, y1, roughness, depth):
    """A jagged line by midpoint displacement, pushed across its length."""
    pts = [(x0, y0), (x1, y1)]
    for _ in range(depth):
        nxt = [pts[0]]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            seg = math.hypot(dx, dy) or 1.0
            k = rng.uniform(-roughness, roughness) * seg
            nxt += [((ax + bx) / 2 - dy / seg * k, (ay + by) / 2 + dx / seg * k), (bx, by)]
        pts = nxt
    return pts


def _branched(rng, x0, y0, x1, y1, roughness, depth, branches):
    """A bolt and the forks that leave it, each fork thinner and shorter."""
    main = _bolt(rng, x0, y0, x1, y1, roughness, depth)
    out = [(main, 1.0)]
    length = math.hypot(x1 - x0, y1 - y0)
    for _ in range(branches):
        k = rng.randint(len(main) // 6, len(main) * 5 // 6)
        bx, by = main[k]
        heading = math.atan2(y1 - y0, x1 - x0) + rng.choice((-1, 1)) * rng.uniform(0.3, 0.8)
        reach = min(length * rng.uniform(0.12, 0.3), 40.0)
        fork = _bolt(rng, bx, by, bx + math.cos(heading) * reach, by + math.sin(heading) * reach,
                     roughness, max(2, depth - 2))
        out.append((fork, 0.55))
    return out


ARC_GLOW = (90, 160, 255)
ARC_MID = (150, 215, 255)
ARC_CORE = (245, 252, 255)


def _stroke_arcs(w, h, lines, scale=1.0):
    """Lines drawn as electricity: a wide coloured glow, a brighter body
    and a white-hot core."""
    def layer(width, rgb, alpha):
        s, ctx = paint.surface(w, h)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for pts, weight in lines:
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.set_source_rgba(*paint.rgbf(rgb), alpha * (0.6 + 0.4 * weight))
            ctx.set_line_width(width * scale * (0.5 + 0.5 * weight))
            ctx.stroke()
        return paint.to_image(s)
    glow = layer(7, ARC_GLOW, 0.7).filter(ImageFilter.GaussianBlur(4 * scale))
    out = Image.alpha_composite(glow, layer(3.2, ARC_MID, 0.95))
    return Image.alpha_composite(out, layer(1.3, ARC_CORE, 1.0))


def lighting_frames():
    """The tesla beam, stretched by the game from shooter to target; it
    starts at the left edge, centred vertically."""
    out = []
    for i in range(6):
        rng = np.random.RandomState(100 + i)
        lines = []
        for strand in range(2):
            end_y = 24 + rng.uniform(-3, 3)
            lines += [(pts, weight * (1.0 if strand == 0 else 0.6))
                      for pts, weight in _branched(rng, 3, 24, 252, end_y, 0.05 if strand else 0.065, 7, 3)]
        # Keep every bolt inside the frame, ends pinned to the centre line.
        lines = [([(x, min(44.0, max(4.0, y))) for x, y in pts], wt) for pts, wt in lines]
        out.append(("lighting%04d.png" % (i + 1), _stroke_arcs(256, 48, lines)))
    return out


def electro_frames():
    """Arcs crawling over a shocked target, standing on its feet."""
    out = []
    for size, (w, h) in (("man", (64, 80)), ("tank", (96, 96))):
        for i in range(4):
            rng = np.random.RandomState(200 + i + (10 if size == "tank" else 0))
            lines = []
            for _ in range(3 if size == "man" else 5):
                a = rng.uniform(0, 2 * math.pi)
                cx, cy = w / 2 + rng.uniform(-w * 0.2, w * 0.2), h * rng.uniform(0.35, 0.75)
                length = rng.uniform(14, 24) * (1.3 if size == "tank" else 1.0)
                lines += _branched(rng, cx, cy, cx + math.cos(a) * length, cy + math.sin(a) * length * 0.8,
                                   0.22, 4, 1)
            lines = [([(min(w - 6.0, max(6.0, x)), min(h - 6.0, max(6.0, y))) for x, y in pts], wt)
                     for pts, wt in lines]
            img = _stroke_arcs(w, h, lines, 0.8)
            s, ctx = paint.surface(w, h)
            for _ in range(3):
                _hot_flash(ctx, rng.uniform(w * 0.3, w * 0.7), rng.uniform(h * 0.35, h * 0.75), 5,
                           paint.rgbf(ARC_MID))
            out.append(("electro_%s_%04d.png" % (size, i + 1), Image.alpha_composite(img, paint.to_image(s))))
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


def _heat_rgb(heat):
    """Heat in [0, 1] to the colour of fire cooling into soot."""
    stops = ((0.0, (0.22, 0.2, 0.19)), (0.3, (0.45, 0.22, 0.1)), (0.55, (0.95, 0.45, 0.1)),
             (0.8, (1.0, 0.78, 0.3)), (1.0, (1.0, 0.97, 0.8)))
    for (h0, c0), (h1, c1) in zip(stops, stops[1:]):
        if heat <= h1:
            k = (heat - h0) / (h1 - h0)
            return tuple(a + (b - a) * k for a, b in zip(c0, c1))
    return stops[-1][1]


def explosion_frames():
    """A shell or bomb going off (12 frames): a white-hot flash, a fireball
    that cools into rolling smoke as it rises, and debris thrown out on
    arcs with sparks behind it."""
    w = h = 128
    cx, cy = 64, 78
    rng = np.random.RandomState(41)
    puffs = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.3, 1.0), rng.uniform(0.7, 1.15), rng.uniform(0.8, 1.2))
             for _ in range(11)]
    debris = [(rng.uniform(math.pi * 1.05, math.pi * 1.95), rng.uniform(0.5, 1.0), rng.uniform(2.0, 3.6),
               rng.uniform(0, 2 * math.pi), rng.randint(3, 6)) for _ in range(12)]
    sparks = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.6, 1.0)) for _ in range(14)]
    grain = paint.value_noise(w, h, 12, 43, octaves=3)
    out = []
    for i in range(12):
        t = i / 11.0
        s, ctx = paint.surface(w, h)
        # Debris flies under the smoke, so it shows once it leaves the fireball.
        for a, speed, size, spin, corners in debris:
            x = cx + math.cos(a) * 58 * speed * t ** 0.7
            y = cy - 6 + math.sin(a) * 40 * speed * t + 70 * t * t
            if y > cy + 20 or t > 0.9:
                continue
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(spin + 6 * t * speed)
            for k in range(corners):
                ang = 2 * math.pi * k / corners
                rr = size * (0.7 + 0.3 * ((k * 7 + corners) % 3) / 2)
                (ctx.move_to if k == 0 else ctx.line_to)(rr * math.cos(ang), rr * math.sin(ang))
            ctx.close_path()
            ctx.restore()
            ctx.set_source_rgba(*paint.rgbf(look.OUTLINE_RGB), 1.0)
            ctx.fill()
        # Smoke and fire: each puff drifts out and up; the ones further out cool first.
        for a, dist, size, lift in sorted(puffs, key=lambda p: -p[1]):
            spread = 12 + 22 * (1 - (1 - t) ** 2)
            x = cx + math.cos(a) * dist * spread
            y = cy + math.sin(a) * dist * spread * 0.6 - 30 * t * lift
            r = (10 + 16 * t ** 0.6) * size
            heat = max(0.0, 1.0 - t * (1.1 + dist * 0.7))
            _puff(ctx, x, y, r, _heat_rgb(heat), min(1.0, 1.3 - t ** 1.6) * (0.95 if heat > 0.3 else 0.85))
        if i < 3:
            _hot_flash(ctx, cx, cy - 6, 34 + 8 * i, (1.0, 0.55, 0.1), 1.0 - 0.25 * i)
        for a, speed in sparks:
            if t > 0.5:
                break
            d0, d1 = 60 * speed * t, 60 * speed * (t + 0.12)
            _streak(ctx, cx + math.cos(a) * d0, cy - 6 + math.sin(a) * d0 * 0.7, cx + math.cos(a) * d1,
                    cy - 6 + math.sin(a) * d1 * 0.7, 1.8, (1.0, 0.8, 0.35), 1 - 2 * t)
        img = paint.to_image(s)
        arr = np.asarray(img).astype(np.float32)
        arr[..., :3] *= (0.82 + 0.3 * grain)[..., None]
        img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA")
        out.append(("explosion_%04d.png" % (i + 1), paint.glow(img, 3, 0.35 * (1 - t))))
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
    """Glowing motes rising round a healed unit and a soft ring of light at
    its feet (8 frames, looping)."""
    out = []
    rng = np.random.RandomState(51)
    motes = [(rng.uniform(0, 2 * math.pi), rng.uniform(0, 1), rng.uniform(2.2, 4.2), rng.uniform(12, 22))
             for _ in range(12)]
    for i in range(8):
        t = i / 8.0
        s, ctx = paint.surface(64, 96)
        ring = 0.55 + 0.45 * math.cos(2 * math.pi * t)
        ctx.save()
        ctx.translate(32, 86)
        ctx.scale(1.0, 0.4)
        grad = cairo.RadialGradient(0, 0, 8, 0, 0, 24)
        grad.add_color_stop_rgba(0, 0.55, 1.0, 0.5, 0)
        grad.add_color_stop_rgba(0.75, 0.55, 1.0, 0.5, 0.45 * ring)
        grad.add_color_stop_rgba(1, 0.55, 1.0, 0.5, 0)
        ctx.set_source(grad)
        ctx.arc(0, 0, 24, 0, 2 * math.pi)
        ctx.fill()
        ctx.restore()
        for a, phase, size, radius in motes:
            k = (t + phase) % 1.0
            turn = a + 2.2 * k
            x = 32 + math.cos(turn) * radius * (1 - 0.3 * k)
            y = 86 - 74 * k + math.sin(turn) * radius * 0.3
            alpha = math.sin(math.pi * k) ** 0.8
            glow = cairo.RadialGradient(x, y, 0, x, y, size * 2.6)
            glow.add_color_stop_rgba(0, 1.0, 1.0, 0.85, alpha)
            glow.add_color_stop_rgba(0.25, 0.75, 1.0, 0.45, alpha * 0.9)
            glow.add_color_stop_rgba(0.6, 0.35, 0.85, 0.3, alpha * 0.35)
            glow.add_color_stop_rgba(1, 0.3, 0.8, 0.3, 0)
            ctx.set_source(glow)
            ctx.arc(x, y, size * 2.6, 0, 2 * math.pi)
            ctx.fill()
        out.append(("heal_%04d.png" % (i + 1), paint.to_image(s)))
    return out


def shield_frames():
    """A unit's shield: a pale blue bubble over it, a highlight sweeping
    round its rim (8 frames, looped while the shield holds)."""
    w, h = 96, 112
    out = []
    for i in range(8):
        t = i / 8.0
        s, ctx = paint.surface(w, h)
        cx, cy, rx, ry = 48, 60, 40, 48
        grad = cairo.RadialGradient(cx, cy, rx * 0.2, cx, cy, rx)
        grad.add_color_stop_rgba(0, 0.6, 0.85, 1, 0.05)
        grad.add_color_stop_rgba(0.8, 0.5, 0.8, 1, 0.22)
        grad.add_color_stop_rgba(1, 0.75, 0.92, 1, 0.55)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(1, ry / rx)
        ctx.arc(0, 0, rx, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(grad)
        ctx.fill()
        a = 2 * math.pi * t
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(1, ry / rx)
        ctx.arc(0, 0, rx - 2, a, a + 1.1)
        ctx.restore()
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.set_line_width(3)
        ctx.stroke()
        out.append(("shield_%04d.png" % (i + 1), paint.glow(paint.to_image(s), 2, 0.8)))
    return out


def rage_frames():
    """A raging unit: red and orange tongues flickering up round it from a
    hot ring on the ground (8 frames, looped while the rage lasts)."""
    w, h = 96, 112
    rng = np.random.RandomState(71)
    tongues = [(rng.uniform(0, 2 * math.pi), rng.uniform(0, 1), rng.uniform(5, 9)) for _ in range(12)]
    out = []
    for i in range(8):
        t = i / 8.0
        s, ctx = paint.surface(w, h)
        cx, cy = 48, 92
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(1, 0.5)
        ctx.arc(0, 0, 34, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(1, 0.3, 0.1, 0.35 + 0.15 * math.sin(2 * math.pi * t))
        ctx.set_line_width(5)
        ctx.stroke()
        for a, phase, size in tongues:
            k = (t + phase) % 1.0
            x = cx + math.cos(a) * 30
            y = cy + math.sin(a) * 15 - 70 * k
            alpha = math.sin(math.pi * k) * 0.8
            grad = cairo.RadialGradient(x, y, 0, x, y, size * (1 - 0.4 * k))
            grad.add_color_stop_rgba(0, 1, 0.85, 0.4, alpha)
            grad.add_color_stop_rgba(1, 0.9, 0.15, 0.05, 0)
            ctx.set_source(grad)
            ctx.arc(x, y, size, 0, 2 * math.pi)
            ctx.fill()
        out.append(("rage_%04d.png" % (i + 1), paint.glow(paint.to_image(s), 2, 1.0)))
    return out


def aim_frames():
    """The sniper's mark on its target's ground: a red crosshair flat on the
    ground (2:1), turning and tightening (8 frames)."""
    w, h = 80, 40
    out = []
    for i in range(8):
        t = i / 8.0
        s, ctx = paint.surface(w, h)
        r = 30 - 6 * math.sin(math.pi * t)
        ctx.save()
        ctx.translate(w / 2, h / 2)
        ctx.scale(1, 0.5)
        for width, rgba in ((4.5, (0.1, 0.02, 0.02, 0.8)), (2.2, (1, 0.2, 0.15, 1))):
            ctx.set_line_width(width)
            ctx.set_source_rgba(*rgba)
            ctx.arc(0, 0, r, 0, 2 * math.pi)
            ctx.stroke()
            for k in range(4):
                a = math.pi / 2 * k + math.pi / 4 * t
                ctx.move_to(math.cos(a) * (r - 10), math.sin(a) * (r - 10))
                ctx.line_to(math.cos(a) * (r + 6), math.sin(a) * (r + 6))
                ctx.stroke()
        ctx.restore()
        out.append(("aim_%04d.png" % (i + 1), paint.to_image(s)))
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
    r, colour = 7, look.rgb("iron_dark")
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
    out.append(("shell.png", paint.to_image(s)))
    out.append(("frost_shot.png", _frost_shot()))
    out.append(("airbomb.png", _airbomb()))
    return out


def _frost_shot():
    """A ball of cold: white-hot core, icy falloff and a four-point glint."""
    s, ctx = paint.surface(18, 18)
    _hot_flash(ctx, 9, 9, 8.5, paint.rgbf(look.rgb("ice_deep")))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for x0, y0, x1, y1 in ((9, 2.5, 9, 15.5), (2.5, 9, 15.5, 9)):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(1.2)
    ctx.stroke()
    return paint.to_image(s)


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


def _poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def ice_block():
    """The block a frozen unit stands in: cut crystal lit from the upper
    left, clear in the middle so the unit shows, frosted towards its edges,
    with bright ridges, a glint and a crack or two."""
    w, h = 72, 92
    s, ctx = paint.surface(w, h)
    top = [(8, 30), (28, 15), (58, 19), (66, 33), (40, 44)]
    # Facets: (corners, colour, how clear the middle stays)
    facets = [
        (top, (232, 248, 255), 0.55),
        ([(8, 30), (40, 44), (26, 64)], (196, 232, 250), 0.3),
        ([(8, 30), (26, 64), (11, 78)], (170, 218, 244), 0.35),
        ([(26, 64), (40, 44), (40, 89), (11, 78)], (150, 206, 238), 0.3),
        ([(40, 44), (66, 33), (64, 76), (40, 89)], (104, 168, 214), 0.4),
    ]
    for pts, rgb, body in facets:
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        grad = cairo.LinearGradient(min(xs), min(ys), max(xs), max(ys))
        grad.add_color_stop_rgba(0, *paint.rgbf(rgb), body + 0.15)
        grad.add_color_stop_rgba(1, *[v * 0.85 for v in paint.rgbf(rgb)], body)
        _poly(ctx, pts)
        ctx.set_source(grad)
        ctx.fill()
        # Frost gathers along a facet's edges: a denser band inside them.
        ctx.save()
        _poly(ctx, pts)
        ctx.clip()
        _poly(ctx, pts)
        ctx.set_source_rgba(*paint.rgbf(rgb), 0.55)
        ctx.set_line_width(7)
        ctx.stroke()
        ctx.restore()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    outline = [(8, 30), (28, 15), (58, 19), (66, 33), (64, 76), (40, 89), (11, 78)]
    _poly(ctx, outline)
    ctx.set_source_rgba(*paint.rgbf((40, 80, 120)), 0.9)
    ctx.set_line_width(1.6)
    ctx.stroke()
    for (x0, y0), (x1, y1), alpha in (((8, 30), (40, 44), 0.95), ((40, 44), (66, 33), 0.95),
                                      ((40, 44), (40, 89), 0.7), ((8, 30), (28, 15), 0.9),
                                      ((26, 64), (40, 44), 0.45), ((26, 64), (11, 78), 0.4)):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(1, 1, 1, alpha)
        ctx.set_line_width(1.3)
        ctx.stroke()
    for x0, y0, x1, y1, width in ((14, 44, 22, 38, 2.4), (14, 54, 25, 45, 1.4), (31, 25, 44, 22, 2.0)):
        _streak(ctx, x0, y0, x1, y1, width, (1, 1, 1), 0.85)
    ctx.move_to(50, 50)
    ctx.line_to(54, 58)
    ctx.line_to(51, 63)
    ctx.line_to(56, 70)
    ctx.set_source_rgba(0.93, 0.98, 1, 0.75)
    ctx.set_line_width(1.1)
    ctx.stroke()
    _hot_flash(ctx, 28, 16, 7, (0.7, 0.9, 1.0))
    img = paint.to_image(s)
    return paint.glow(img, 1.5, 0.5)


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
    "images/effects/aura": lambda: shield_frames() + rage_frames(),
    "images/effects/aim": aim_frames,
}


def build(out):
    for sheet, make in SHEETS.items():
        pack.pack(os.path.join(out, sheet), make())
    paint.save(ice_block(), os.path.join(out, "images/effects/ice_block.png"))
    for i in (1, 2, 3):
        paint.save(ice_piece(60 + i), os.path.join(out, "images/effects/ice%d.png" % i))
