"""The heroes' portraits: head and shoulders painted in the interface's
style, each in the hero's own colours and headgear, so the skill buttons
show a face that matches the figure on the map.

Drawn in a 100x100 box centred on the origin, inside a medallion whose face
is a circle of radius 38.
"""

import math

import cairo

import look
import paint

RIM = paint.rgbf(look.OUTLINE_RGB)
SKIN = paint.rgbf(look.rgb("skin"))


def _c(name):
    return paint.rgbf(look.rgb(name))


def _shade(rgb, k):
    """Lighter for k > 0, darker for k < 0."""
    return tuple(min(1.0, v + (1 - v) * k) if k > 0 else v * (1 + k) for v in rgb)


def _paint(ctx, colour, width=2.5):
    """Fills the current path lit from the upper left, then inks it."""
    x0, y0, x1, y1 = ctx.fill_extents()
    grad = cairo.LinearGradient(x0, y0, x1 * 0.6 + x0 * 0.4, y1)
    grad.add_color_stop_rgb(0, *_shade(colour, 0.3))
    grad.add_color_stop_rgb(0.55, *colour)
    grad.add_color_stop_rgb(1, *_shade(colour, -0.3))
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgb(*RIM)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _ellipse(ctx, x, y, rx, ry):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def _shoulders(ctx, coat):
    ctx.move_to(-40, 44)
    ctx.curve_to(-40, 26, -30, 17, -12, 15)
    ctx.line_to(12, 15)
    ctx.curve_to(30, 17, 40, 26, 40, 44)
    ctx.close_path()
    _paint(ctx, coat)


def _face(ctx, brows=(0.25, 0.17, 0.12)):
    """Neck, head, ears and the features, looking at the viewer."""
    ctx.rectangle(-7, 4, 14, 14)
    _paint(ctx, _shade(SKIN, -0.15), 2)
    for side in (-1, 1):
        _ellipse(ctx, side * 15, -2, 3.5, 5)
        _paint(ctx, SKIN, 2)
    _ellipse(ctx, 0, -3, 15, 17)
    _paint(ctx, SKIN)
    for side in (-1, 1):
        _ellipse(ctx, side * 6, -5, 3.6, 2.8)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
        ctx.arc(side * 6 - 0.4, -4.8, 1.9, 0, 2 * math.pi)
        ctx.set_source_rgb(*RIM)
        ctx.fill()
        ctx.arc(side * 6 - 1.0, -5.6, 0.6, 0, 2 * math.pi)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
        ctx.move_to(side * 2.5, -10)
        ctx.line_to(side * 9.5, -11)
        ctx.set_source_rgb(*brows)
        ctx.set_line_width(2.2)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    ctx.move_to(0.5, -3)
    ctx.curve_to(-2.5, 2, -2.5, 4, 1, 4.5)
    ctx.set_source_rgba(*_shade(SKIN, -0.45), 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.move_to(-4.5, 9)
    ctx.curve_to(-2, 11.5, 2, 11.5, 4.5, 9)
    ctx.set_source_rgb(0.45, 0.18, 0.14)
    ctx.set_line_width(1.8)
    ctx.stroke()


def knight(ctx):
    """Hero 1: blue coat, gold pauldrons, an open gold helm with a blue plume."""
    _shoulders(ctx, _c("hero_blue"))
    for side in (-1, 1):
        _ellipse(ctx, side * 27, 24, 12, 8)
        _paint(ctx, _c("hero_gold"))
    ctx.move_to(-18, 34)
    ctx.line_to(0, 24)
    ctx.line_to(18, 34)
    ctx.set_source_rgb(*_c("hero_gold"))
    ctx.set_line_width(3)
    ctx.stroke()
    _face(ctx)
    # The helm: a dome over the brow with cheek guards down both sides.
    ctx.move_to(-18, 6)
    ctx.line_to(-18, -12)
    ctx.curve_to(-18, -34, 18, -34, 18, -12)
    ctx.line_to(18, 6)
    ctx.line_to(12, 6)
    ctx.line_to(12, -12)
    ctx.curve_to(6, -15, -6, -15, -12, -12)
    ctx.line_to(-12, 6)
    ctx.close_path()
    _paint(ctx, _c("hero_gold"))
    ctx.move_to(-14, -20)
    ctx.curve_to(-6, -27, 6, -27, 14, -20)
    ctx.set_source_rgba(1, 1, 0.85, 0.7)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.move_to(-2, -28)
    ctx.curve_to(-8, -42, 10, -46, 20, -38)
    ctx.curve_to(10, -38, 6, -33, 3, -28)
    ctx.close_path()
    _paint(ctx, _c("ui_blue_light"), 2)


def ranger(ctx):
    """Hero 2: a teal hood and cloak over a leather strap."""
    teal, dark = _c("hero_teal"), _c("hero_teal_dark")
    ctx.move_to(-30, 40)
    ctx.curve_to(-30, 10, -24, -34, 0, -34)
    ctx.curve_to(24, -34, 30, 10, 30, 40)
    ctx.close_path()
    _paint(ctx, dark)
    _shoulders(ctx, teal)
    ctx.move_to(-26, 22)
    ctx.line_to(20, 44)
    ctx.set_source_rgb(*RIM)
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.move_to(-26, 22)
    ctx.line_to(20, 44)
    ctx.set_source_rgb(*_c("leather"))
    ctx.set_line_width(4)
    ctx.stroke()
    _face(ctx, (0.35, 0.22, 0.12))
    # Hair under the hood's brim, then the brim over the brow.
    ctx.move_to(-15, -8)
    ctx.curve_to(-12, -16, 12, -16, 15, -8)
    ctx.curve_to(8, -12, -8, -12, -15, -8)
    ctx.set_source_rgb(0.42, 0.26, 0.14)
    ctx.fill()
    ctx.move_to(-20, 8)
    ctx.curve_to(-24, -42, 24, -42, 20, 8)
    ctx.curve_to(18, -12, -18, -12, -20, 8)
    ctx.close_path()
    _paint(ctx, teal)


def engineer(ctx):
    """Hero 3: a purple coat with copper straps, a brass cap with goggles
    and a moustache."""
    _shoulders(ctx, _c("hero_purple"))
    for side in (-1, 1):
        ctx.move_to(side * 16, 16)
        ctx.line_to(side * 22, 44)
        ctx.set_source_rgb(*RIM)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*_c("copper"))
        ctx.set_line_width(3.5)
        ctx.stroke()
    _face(ctx, (0.3, 0.2, 0.15))
    ctx.move_to(-9, 7)
    ctx.curve_to(-5, 3, -1, 5, 0, 6)
    ctx.curve_to(1, 5, 5, 3, 9, 7)
    ctx.curve_to(5, 9, 1, 8, 0, 7.5)
    ctx.curve_to(-1, 8, -5, 9, -9, 7)
    ctx.close_path()
    _paint(ctx, (0.4, 0.25, 0.15), 1.2)
    ctx.move_to(-17, -10)
    ctx.curve_to(-17, -32, 17, -32, 17, -10)
    ctx.close_path()
    _paint(ctx, _c("brass"))
    ctx.move_to(10, -12)
    ctx.curve_to(20, -13, 27, -11, 28, -7)
    ctx.curve_to(22, -8, 16, -8, 8, -8)
    ctx.close_path()
    _paint(ctx, _shade(_c("brass"), -0.2), 2)
    ctx.rectangle(-17, -17, 34, 5)
    ctx.set_source_rgb(*_c("leather"))
    ctx.fill()
    for side in (-1, 1):
        ctx.arc(side * 7, -16, 6, 0, 2 * math.pi)
        _paint(ctx, _c("copper"), 2)
        ctx.arc(side * 7, -16, 3.6, 0, 2 * math.pi)
        ctx.set_source_rgb(*_c("glow_blue"))
        ctx.fill()
        ctx.arc(side * 7 - 1.3, -17.3, 1.1, 0, 2 * math.pi)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()


# Hero -> (painter, the light tone behind the bust).
HEROES = {
    "hero1": (knight, "ui_blue_light"),
    "hero2": (ranger, "hero_teal"),
    "hero3": (engineer, "hero_purple"),
}
