"""Pictures of the level's interface beyond the kit: the blue and red heals
a medic shows, the glint that runs over a skill button when its cooldown
is over, and the pause dialog's music and sound switches.

Drawn with cairo in the interface kit's style (`ui.py`) from fixed numbers
only, so every run paints the same pixels. The heal sheets are named after
the atlas names the heals ask for ("healing.blue", "healing.red"), the
glints after the skill buttons' atlas ("buttoln_skills", spelled so); the
glint frames keep the 80-pixel button's size, so they sit on its centre.
"""

import math
import os

import cairo
import numpy as np
from PIL import ImageEnhance

import pack
import paint
import ui

HEAL_FRAMES = 19
GLINT_FRAMES = 7
BUTTON_PX = 80
# The ready animations of the skill buttons: the two strikes and the heroes' skills.
GLINT_NAMES = ("airstike_animation1", "airstike_animation2", "landmine", "swat", "hero3_bot")
# Each heal colour: the glow and the crosses' fill.
HEALS = {"blue": ((0.35, 0.7, 1.0), (0.85, 0.95, 1.0)), "red": ((1.0, 0.35, 0.3), (1.0, 0.9, 0.85))}


def heal_frames(colour, prefix):
    """A heal rising from the unit's feet: a glow swelling and fading under
    crosses and motes that climb and fade (19 frames, 64x96, feet at the
    bottom centre)."""
    glow, cross = HEALS[colour]
    rng = np.random.RandomState(71)
    motes = [(rng.uniform(12, 52), rng.uniform(0, 1), rng.uniform(4, 7)) for _ in range(8)]
    out = []
    for i in range(HEAL_FRAMES):
        t = i / float(HEAL_FRAMES - 1)
        s, ctx = paint.surface(64, 96)
        swell = math.sin(math.pi * t)
        grad = cairo.RadialGradient(32, 84, 0, 32, 84, 30)
        grad.add_color_stop_rgba(0, *glow, 0.7 * swell)
        grad.add_color_stop_rgba(1, *glow, 0)
        ctx.save()
        ctx.translate(32, 84)
        ctx.scale(1, 0.5)
        ctx.translate(-32, -84)
        ctx.arc(32, 84, 30, 0, 2 * math.pi)
        ctx.set_source(grad)
        ctx.fill()
        ctx.restore()
        for x, phase, size in motes:
            k = (t + phase) % 1.0
            y = 88 - 74 * k
            alpha = math.sin(math.pi * k) * (0.4 + 0.6 * swell)
            ctx.rectangle(x - size / 2, y - size * 1.5, size, size * 3)
            ctx.rectangle(x - size * 1.5, y - size / 2, size * 3, size)
            ctx.set_source_rgba(*glow, alpha)
            ctx.fill()
            ctx.rectangle(x - size / 4, y - size, size / 2, size * 2)
            ctx.rectangle(x - size, y - size / 4, size * 2, size / 2)
            ctx.set_source_rgba(*cross, alpha)
            ctx.fill()
        out.append(("%s%04d.png" % (prefix, i + 1), paint.glow(paint.to_image(s), 2, 1.2)))
    return out


def glint_frames(name):
    """A band of light sweeping over the round button from lower left to
    upper right, inside its gold ring."""
    d = BUTTON_PX
    c = d / 2.0
    out = []
    for i in range(GLINT_FRAMES):
        t = i / float(GLINT_FRAMES - 1)
        s, ctx = paint.surface(d, d)
        ctx.arc(c, c, c * 0.8, 0, 2 * math.pi)
        ctx.clip()
        offset = -d + 2 * d * t
        grad = cairo.LinearGradient(offset, offset + d, offset + d, offset)
        grad.add_color_stop_rgba(0.35, 1, 1, 0.85, 0)
        grad.add_color_stop_rgba(0.5, 1, 1, 0.85, 0.75)
        grad.add_color_stop_rgba(0.65, 1, 1, 0.85, 0)
        ctx.set_source(grad)
        ctx.paint()
        ctx.reset_clip()
        ctx.arc(c, c, c - 3.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.95, 0.6, 0.8 * math.sin(math.pi * t))
        ctx.set_line_width(3)
        ctx.stroke()
        out.append(("button_%s_%04d.png" % (name, i + 1), paint.to_image(s)))
    return out


def icon_music(ctx):
    """Two quavers joined by a beam."""
    for x in (-22, 14):
        ctx.save()
        ctx.translate(x, 22)
        ctx.scale(1.3, 1)
        ctx.arc(0, 0, 10, 0, 2 * math.pi)
        ctx.restore()
    ctx.rectangle(-11, -30, 7, 52)
    ctx.rectangle(25, -38, 7, 58)
    ctx.move_to(-11, -30)
    ctx.line_to(32, -38)
    ctx.line_to(32, -24)
    ctx.line_to(-11, -16)
    ctx.close_path()
    ui._fill_stroke(ctx, (1, 1, 1), 3)


def icon_sound(ctx):
    """A speaker with two sound waves."""
    ctx.move_to(-36, -12)
    ctx.line_to(-20, -12)
    ctx.line_to(0, -30)
    ctx.line_to(0, 30)
    ctx.line_to(-20, 12)
    ctx.line_to(-36, 12)
    ctx.close_path()
    ui._fill_stroke(ctx, (1, 1, 1), 3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for r in (14, 28):
        for width, colour in ((9, paint.rgbf(ui.RIM)), (4.5, (1, 1, 1))):
            ctx.arc(4, 0, r, -0.8, 0.8)
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(width)
            ctx.stroke()


def switched_off(draw_icon):
    """The icon struck through."""
    def draw(ctx):
        draw_icon(ctx)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for width, colour in ((16, paint.rgbf(ui.RIM)), (9, ui._c("ui_red"))):
            ctx.move_to(-30, 30)
            ctx.line_to(30, -30)
            ctx.set_source_rgb(*colour)
            ctx.set_line_width(width)
            ctx.stroke()
    return draw


def switches(put):
    for name, draw in (("music", icon_music), ("sound", icon_sound)):
        put("images/ui/switch_%s_on.png" % name, ui.medallion(BUTTON_PX, ui._c("ui_blue"), draw))
        off = ui.medallion(BUTTON_PX, ui._c("ui_blue"), switched_off(draw))
        put("images/ui/switch_%s_off.png" % name, ImageEnhance.Color(off).enhance(0.35))


def build(out):
    def put(name, img):
        paint.save(img, os.path.join(out, name))

    pack.pack(os.path.join(out, "images/effects/healing_blue"), heal_frames("blue", "hill_blue_"))
    pack.pack(os.path.join(out, "images/effects/healing_red"), heal_frames("red", "hill_red"))
    pack.pack(os.path.join(out, "images/gamescene/buttoln_skills"),
              [frame for name in GLINT_NAMES for frame in glint_frames(name)])
    switches(put)
