"""The interface kit: buttons, panels, HUD icons, stars, skill buttons, the
build-slot pictures, the range circle, the wave markers and the world map's
flags, dots and round buttons.

Everything is drawn with cairo in one style: a dark rim, a gold bevel, a
glossy face lit from above and bold outlined shapes, so a button reads on
any map. Pictures the game loads by file name are written under exactly
those names; the hero portraits are painted in `portraits.py`, and the
build menu's tower icons are cut from the towers' own sheets (those of this
build, else the committed ones, so the painter can be checked on its own).
The map props (a flag, smoke) are frame sequences drawn here too; the
rooms between levels (laboratory, hero room, reward dialogs) are painted
from this kit in `rooms.py`.
"""

import math
import os
import plistlib

import cairo
from PIL import Image, ImageEnhance

import catalogue
import look
import paint
import portraits

RIM = look.OUTLINE_RGB
ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets")


def _sheet(out, path):
    """A unit sheet's path (without extension): this build's, else the
    committed one."""
    built = os.path.join(out, path)
    return built if os.path.exists(built + ".plist") else os.path.join(ASSETS, path)


def _c(name):
    return paint.rgbf(look.rgb(name))


def _lighter(rgb, k):
    return tuple(min(1.0, v + (1 - v) * k) for v in rgb)


def _darker(rgb, k):
    return tuple(v * (1 - k) for v in rgb)


def _gloss_fill(ctx, y0, y1, colour):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    grad.add_color_stop_rgb(0, *_lighter(colour, 0.35))
    grad.add_color_stop_rgb(0.5, *colour)
    grad.add_color_stop_rgb(1, *_darker(colour, 0.35))
    ctx.set_source(grad)


def _gold(ctx, y0, y1):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    grad.add_color_stop_rgb(0, *_lighter(_c("ui_gold"), 0.5))
    grad.add_color_stop_rgb(0.45, *_c("ui_gold"))
    grad.add_color_stop_rgb(1, *_c("ui_gold_dark"))
    ctx.set_source(grad)


def button(w, h, colour, state):
    """A wide button in one of the states normal, selected (pressed) and
    disabled, without text: labels are drawn over it by the game."""
    s, ctx = paint.surface(w, h)
    dy = 2 if state == "selected" else 0
    face = _c(colour)
    if state == "disabled":
        face = _c("ui_grey")
    elif state == "selected":
        face = _darker(face, 0.15)
    r = h * 0.3
    paint.rounded_rect(ctx, 1, 1 + dy, w - 2, h - 4, r)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    paint.rounded_rect(ctx, 4, 4 + dy, w - 8, h - 10, r - 3)
    _gold(ctx, 4 + dy, h - 6 + dy)
    ctx.fill()
    paint.rounded_rect(ctx, 9, 9 + dy, w - 18, h - 20, r - 7)
    ctx.set_source_rgb(*_darker(face, 0.5))
    ctx.fill()
    paint.rounded_rect(ctx, 10, 10 + dy, w - 20, h - 22, r - 8)
    _gloss_fill(ctx, 10 + dy, h - 12 + dy, face)
    ctx.fill()
    paint.rounded_rect(ctx, 14, 12 + dy, w - 28, (h - 22) * 0.42, r - 10)
    ctx.set_source_rgba(1, 1, 1, 0.25 if state != "disabled" else 0.12)
    ctx.fill()
    img = paint.to_image(s)
    return ImageEnhance.Color(img).enhance(0.0) if state == "disabled" else img


def medallion(d, colour, draw_icon, state="normal"):
    """A round badge: dark rim, gold ring, coloured face and an icon."""
    s, ctx = paint.surface(d, d)
    c = d / 2.0
    dy = 2 if state == "selected" else 0
    ctx.arc(c, c + dy, c - 1, 0, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    ctx.arc(c, c + dy, c - 3.5, 0, 2 * math.pi)
    _gold(ctx, 0, d)
    ctx.fill()
    ctx.arc(c, c + dy, c * 0.78, 0, 2 * math.pi)
    ctx.set_source_rgb(*_darker(colour, 0.5))
    ctx.fill()
    ctx.arc(c, c + dy, c * 0.76, 0, 2 * math.pi)
    grad = cairo.RadialGradient(c * 0.8, c * 0.7 + dy, 0, c, c + dy, c * 0.8)
    grad.add_color_stop_rgb(0, *_lighter(colour, 0.3))
    grad.add_color_stop_rgb(1, *_darker(colour, 0.3))
    ctx.set_source(grad)
    ctx.fill()
    ctx.save()
    ctx.translate(c, c + dy)
    ctx.scale(d / 100.0, d / 100.0)
    draw_icon(ctx)
    ctx.restore()
    img = paint.to_image(s)
    if state == "disabled":
        img = ImageEnhance.Brightness(ImageEnhance.Color(img).enhance(0.0)).enhance(0.7)
    return img


def _fill_stroke(ctx, fill, width=4.0):
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


# Icons: drawn in a 100x100 box centred on the origin.

def icon_pause(ctx):
    for x in (-17, 5):
        paint.rounded_rect(ctx, x, -22, 12, 44, 3)
        _fill_stroke(ctx, (1, 1, 1), 3)


def heart_path(ctx, k=1.0):
    ctx.move_to(0, 30 * k)
    ctx.curve_to(-40 * k, 5 * k, -40 * k, -30 * k, -18 * k, -32 * k)
    ctx.curve_to(-8 * k, -33 * k, -2 * k, -26 * k, 0, -18 * k)
    ctx.curve_to(2 * k, -26 * k, 8 * k, -33 * k, 18 * k, -32 * k)
    ctx.curve_to(40 * k, -30 * k, 40 * k, 5 * k, 0, 30 * k)
    ctx.close_path()


def star_path(ctx, r_out, r_in, cx=0.0, cy=0.0):
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def gear_path(ctx, r_out, r_in, teeth):
    """The game's cog emblem (not money: gold is always the star coin)."""
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        (ctx.move_to if i == 0 else ctx.line_to)(r * math.cos(a), r * math.sin(a))
    ctx.close_path()


def _glossy(ctx, colour, y0=-40, y1=40):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    grad.add_color_stop_rgb(0, *_lighter(colour, 0.45))
    grad.add_color_stop_rgb(0.5, *colour)
    grad.add_color_stop_rgb(1, *_darker(colour, 0.35))
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(4)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def icon_heart(ctx):
    heart_path(ctx, 1.25)
    _glossy(ctx, _c("ui_red"))
    ctx.arc(-18, -20, 7, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


def icon_gold_coin(ctx):
    ctx.arc(0, 0, 42, 0, 2 * math.pi)
    _glossy(ctx, _c("ui_gold"))
    ctx.arc(0, 0, 31, 0, 2 * math.pi)
    ctx.set_source_rgb(*_darker(_c("ui_gold"), 0.15))
    ctx.set_line_width(3)
    ctx.stroke()
    star_path(ctx, 20, 8.5)
    _fill_stroke(ctx, _lighter(_c("ui_gold"), 0.3), 3)


def icon_gear_coin(ctx):
    """Gear, the towers' building material, in a level: a steel cog with the
    gold coin's gloss, rim and inner ring, so the two read as a pair and never
    as the same thing."""
    steel = (0.68, 0.72, 0.78)
    gear_path(ctx, 45, 35, 9)
    _glossy(ctx, steel)
    ctx.arc(0, 0, 26, 0, 2 * math.pi)
    ctx.set_source_rgb(*_darker(steel, 0.2))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(0, 0, 11, 0, 2 * math.pi)
    _fill_stroke(ctx, paint.rgbf(RIM), 2)


def icon_skull(ctx):
    ctx.arc(0, -8, 30, math.pi * 0.8, math.pi * 2.2)
    ctx.line_to(18, 26)
    ctx.line_to(-18, 26)
    ctx.close_path()
    _glossy(ctx, (0.93, 0.91, 0.85))
    for x in (-12, 12):
        ctx.arc(x, -4, 8, 0, 2 * math.pi)
        ctx.set_source_rgb(*paint.rgbf(RIM))
        ctx.fill()
    ctx.move_to(0, 6)
    ctx.line_to(-4, 13)
    ctx.line_to(4, 13)
    ctx.close_path()
    ctx.fill()


def icon_fuel(ctx):
    ctx.move_to(-26, -20)
    ctx.line_to(-10, -36)
    ctx.line_to(26, -36)
    ctx.line_to(26, 38)
    ctx.line_to(-26, 38)
    ctx.close_path()
    _glossy(ctx, _c("ui_red"))
    paint.rounded_rect(ctx, 8, -46, 14, 12, 3)
    _fill_stroke(ctx, paint.rgbf(look.rgb("steel")), 3)
    ctx.move_to(-14, -8)
    ctx.line_to(14, 26)
    ctx.move_to(14, -8)
    ctx.line_to(-14, 26)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.set_line_width(5)
    ctx.stroke()


def icon_star(ctx):
    star_path(ctx, 44, 19)
    _glossy(ctx, _c("ui_gold"))


def cross(ctx, half, rim, width, colour):
    """An outlined X reaching `half` from the origin on each side."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for line, ink in ((rim, paint.rgbf(RIM)), (width, colour)):
        ctx.move_to(-half, -half)
        ctx.line_to(half, half)
        ctx.move_to(half, -half)
        ctx.line_to(-half, half)
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(line)
        ctx.stroke()


def icon_cross(ctx):
    cross(ctx, 26, 22, 13, _c("ui_red"))


def icon_parachute(ctx):
    ctx.arc(0, -6, 32, math.pi, 2 * math.pi)
    ctx.close_path()
    _glossy(ctx, (0.95, 0.95, 0.9))
    ctx.set_line_width(2.5)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    for x in (-32, -12, 12, 32):
        ctx.move_to(x, -6)
        ctx.line_to(0, 22)
    ctx.stroke()
    ctx.arc(0, 26, 8, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ally_blue"), 3)


def icon_bomb(ctx):
    ctx.save()
    ctx.rotate(-0.6)
    ctx.scale(0.62, 1.0)
    ctx.arc(0, 6, 30, 0, 2 * math.pi)
    ctx.restore()
    _glossy(ctx, paint.rgbf((95, 108, 75)))
    ctx.save()
    ctx.rotate(-0.6)
    for x0, x1 in ((-16, -2), (2, 16)):
        ctx.move_to(0, -22)
        ctx.line_to(x0, -40)
        ctx.line_to(x1, -40)
        ctx.close_path()
    ctx.restore()
    _fill_stroke(ctx, paint.rgbf(look.rgb("iron")), 3)


def icon_mine(ctx):
    ctx.save()
    ctx.scale(1.0, 0.6)
    ctx.arc(0, 12, 36, 0, 2 * math.pi)
    ctx.restore()
    _glossy(ctx, paint.rgbf(look.rgb("iron")))
    ctx.arc(0, -4, 9, 0, 2 * math.pi)
    _fill_stroke(ctx, (1.0, 0.3, 0.2), 3)


def icon_shield(ctx):
    ctx.move_to(0, -38)
    ctx.curve_to(20, -30, 30, -32, 32, -30)
    ctx.curve_to(32, 5, 20, 26, 0, 38)
    ctx.curve_to(-20, 26, -32, 5, -32, -30)
    ctx.curve_to(-30, -32, -20, -30, 0, -38)
    ctx.close_path()
    _glossy(ctx, _c("hero_blue"))
    star_path(ctx, 14, 6, 0, -2)
    _fill_stroke(ctx, _c("ui_gold"), 2.5)


def icon_bot(ctx):
    paint.rounded_rect(ctx, -26, -22, 52, 40, 8)
    _glossy(ctx, paint.rgbf(look.rgb("steel")))
    for x in (-11, 11):
        ctx.arc(x, -4, 7, 0, 2 * math.pi)
        _fill_stroke(ctx, paint.rgbf(look.rgb("glow_blue")), 2.5)
    ctx.move_to(0, -22)
    ctx.line_to(0, -36)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(0, -38, 5, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ui_red"), 2.5)


def icon_arrow(ctx):
    ctx.move_to(-30, -12)
    ctx.line_to(6, -12)
    ctx.line_to(6, -28)
    ctx.line_to(36, 0)
    ctx.line_to(6, 28)
    ctx.line_to(6, 12)
    ctx.line_to(-30, 12)
    ctx.close_path()
    _glossy(ctx, _c("ui_red"))


def icon_lock(ctx):
    ctx.arc(0, -12, 18, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(14)
    ctx.stroke()
    ctx.arc(0, -12, 18, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(look.rgb("steel")))
    ctx.set_line_width(7)
    ctx.stroke()
    paint.rounded_rect(ctx, -28, -12, 56, 44, 6)
    _glossy(ctx, _c("ui_gold"))
    ctx.arc(0, 6, 6, 0, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()


def icon_plane(ctx):
    ctx.move_to(-40, 0)
    ctx.line_to(36, -6)
    ctx.line_to(40, 0)
    ctx.line_to(36, 6)
    ctx.close_path()
    _glossy(ctx, paint.rgbf((110, 130, 90)))
    ctx.move_to(4, -36)
    ctx.line_to(14, -36)
    ctx.line_to(16, 36)
    ctx.line_to(6, 36)
    ctx.close_path()
    _glossy(ctx, paint.rgbf((95, 112, 78)))


def icon_clock(ctx):
    """The fuel timer's sign: a brass stopwatch showing a quarter past."""
    paint.rounded_rect(ctx, -7, -46, 14, 10, 3)
    _fill_stroke(ctx, paint.rgbf(look.rgb("steel")), 3)
    ctx.arc(0, 4, 38, 0, 2 * math.pi)
    _glossy(ctx, paint.rgbf(look.rgb("brass")))
    ctx.arc(0, 4, 29, 0, 2 * math.pi)
    ctx.set_source_rgb(0.98, 0.96, 0.9)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(3)
    ctx.stroke()
    for k in range(12):
        a = 2 * math.pi * k / 12
        r0 = 22 if k % 3 == 0 else 25
        ctx.move_to(r0 * math.cos(a), 4 + r0 * math.sin(a))
        ctx.line_to(27 * math.cos(a), 4 + 27 * math.sin(a))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(0, 4)
    ctx.line_to(0, -17)
    ctx.move_to(0, 4)
    ctx.line_to(15, 4)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.arc(0, 4, 4, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ui_red"), 2)


def alone(d, draw_icon, pad=0.0):
    """An icon on its own (no badge), `d` pixels square."""
    s, ctx = paint.surface(d, d)
    ctx.translate(d / 2.0, d / 2.0)
    ctx.scale(d / (100.0 + pad), d / (100.0 + pad))
    draw_icon(ctx)
    return paint.to_image(s)


def _ornament(ctx, x, y, sx, sy):
    """A gold corner bracket with a curl and a rivet, mirrored by sx, sy."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(sx, sy)
    ctx.move_to(0, 34)
    ctx.line_to(0, 6)
    ctx.curve_to(0, 2, 2, 0, 6, 0)
    ctx.line_to(34, 0)
    ctx.line_to(34, 7)
    ctx.line_to(12, 7)
    ctx.curve_to(16, 12, 14, 18, 8, 16)
    ctx.curve_to(10, 12, 9, 9, 7, 12)
    ctx.line_to(7, 34)
    ctx.close_path()
    ctx.restore()
    _gold(ctx, y - 34, y + 34)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(1.5)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    ctx.arc(x + sx * 3.5, y + sy * 3.5, 3.2, 0, 2 * math.pi)
    ctx.set_source_rgb(*_lighter(_c("ui_gold"), 0.5))
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(1.2)
    ctx.stroke()


def panel(w, h, dialog=False, band=None, crest=True):
    """Parchment in a wooden frame under a header band `band` pixels tall,
    with gold corner ornaments and a gold crest on the band; dialogs get a
    thicker frame and a taller band."""
    s, ctx = paint.surface(w, h)
    frame = 18 if dialog else 10
    paint.rounded_rect(ctx, 1, 1, w - 2, h - 2, 22)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    paint.rounded_rect(ctx, 4, 4, w - 8, h - 8, 19)
    grad = cairo.LinearGradient(0, 0, 0, h)
    wood = paint.rgbf(look.rgb("wood"))
    grad.add_color_stop_rgb(0, *_lighter(wood, 0.25))
    grad.add_color_stop_rgb(1, *_darker(wood, 0.25))
    ctx.set_source(grad)
    ctx.fill()
    # Gold bead along the frame's inner edge.
    paint.rounded_rect(ctx, frame - 3, frame - 3, w - 2 * frame + 6, h - 2 * frame + 6, 14)
    _gold(ctx, 0, h)
    ctx.fill()
    paint.rounded_rect(ctx, frame, frame, w - 2 * frame, h - 2 * frame, 12)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    paint.rounded_rect(ctx, frame + 2, frame + 2, w - 2 * frame - 4, h - 2 * frame - 4, 10)
    grad = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, max(w, h) * 0.7)
    grad.add_color_stop_rgb(0, *_lighter(_c("ui_panel"), 0.3))
    grad.add_color_stop_rgb(0.7, *_c("ui_panel"))
    grad.add_color_stop_rgb(1, *_c("ui_panel_dark"))
    ctx.set_source(grad)
    ctx.fill()
    # The header band: a blue ribbon with gold edges across the top, where titles go.
    if band is None:
        band = 58 if dialog else 42
    top = frame + 2
    ctx.save()
    paint.rounded_rect(ctx, frame + 2, frame + 2, w - 2 * frame - 4, h - 2 * frame - 4, 10)
    ctx.clip()
    ctx.rectangle(0, top, w, band)
    _gloss_fill(ctx, top, top + band, _c("ui_blue"))
    ctx.fill()
    for y in (top + band, top + band + 4):
        ctx.rectangle(0, y - 2, w, 3)
        _gold(ctx, y - 2, y + 1)
        ctx.fill()
    ctx.rectangle(0, top + band + 5, w, 1.5)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    ctx.rectangle(frame + 14, top + 6, w - 2 * frame - 28, band * 0.35)
    ctx.set_source_rgba(1, 1, 1, 0.12)
    ctx.fill()
    ctx.restore()
    inset = frame - 5
    for x, y, sx, sy in ((inset, inset, 1, 1), (w - inset, inset, -1, 1), (inset, h - inset, 1, -1),
                         (w - inset, h - inset, -1, -1)):
        _ornament(ctx, x, y, sx, sy)
    if not crest:
        return paint.to_image(s)
    # A gold crest in the middle of the band's lower edge.
    cx, cy = w / 2, top + band + 2
    ctx.move_to(cx - 22, cy)
    ctx.curve_to(cx - 12, cy - 10, cx - 6, cy - 12, cx, cy - 16)
    ctx.curve_to(cx + 6, cy - 12, cx + 12, cy - 10, cx + 22, cy)
    ctx.curve_to(cx + 12, cy + 10, cx + 6, cy + 12, cx, cy + 16)
    ctx.curve_to(cx - 6, cy + 12, cx - 12, cy + 10, cx - 22, cy)
    ctx.close_path()
    _gold(ctx, cy - 16, cy + 16)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.set_line_width(1.5)
    ctx.stroke()
    star_path(ctx, 8, 3.5, cx, cy)
    ctx.set_source_rgb(*_lighter(_c("ui_gold"), 0.6))
    ctx.fill()
    return paint.to_image(s)


def ribbon(w, h, colour):
    """A result heading: a banner across the top of a dialog with its ends
    folded back behind it, bare of text (the game writes the heading on it
    in the player's language)."""
    s, ctx = paint.surface(w, h)
    tail, fold = h * 0.55, h * 0.18
    top, bottom = h * 0.08, h * 0.78
    face = _c(colour)
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 2)
        x1 = x0 - side * tail
        ctx.move_to(x0, top + fold)
        ctx.line_to(x1, top + fold)
        ctx.line_to(x1, bottom + fold)
        ctx.line_to(x0, bottom + fold)
        ctx.line_to(x0 - side * tail * 0.35, (top + bottom) / 2 + fold)
        ctx.close_path()
        _fill_stroke(ctx, _darker(face, 0.35), 4)
        ctx.move_to(x1, bottom)
        ctx.line_to(x1 + side * fold, bottom + fold)
        ctx.line_to(x1, bottom + fold)
        ctx.close_path()
        _fill_stroke(ctx, _darker(face, 0.6), 3)
    x0, x1 = tail - fold, w - tail + fold
    ctx.move_to(x0, top)
    ctx.curve_to(w * 0.35, top - h * 0.06, w * 0.65, top - h * 0.06, x1, top)
    ctx.line_to(x1, bottom)
    ctx.curve_to(w * 0.65, bottom - h * 0.06, w * 0.35, bottom - h * 0.06, x0, bottom)
    ctx.close_path()
    _glossy(ctx, face, top, bottom)
    for y in (top + 7, bottom - 7):
        ctx.move_to(x0 + 6, y)
        ctx.curve_to(w * 0.35, y - h * 0.06, w * 0.65, y - h * 0.06, x1 - 6, y)
        ctx.set_source_rgba(*_c("ui_gold"), 0.9)
        ctx.set_line_width(3)
        ctx.stroke()
    return paint.to_image(s)


def bar(w, h, colour, empty=False):
    """A progress bar: the trough (empty) or its fill."""
    s, ctx = paint.surface(w, h)
    paint.rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5)
    if empty:
        ctx.set_source_rgb(*paint.rgbf(RIM))
        ctx.fill()
        paint.rounded_rect(ctx, 2, 2, w - 4, h - 4, h / 2 - 2)
        ctx.set_source_rgb(0.22, 0.18, 0.15)
        ctx.fill()
    else:
        _gloss_fill(ctx, 0, h, colour)
        ctx.fill()
        paint.rounded_rect(ctx, 3, 2, w - 6, h * 0.35, h * 0.17)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
    return paint.to_image(s)


def slot(t, active=True):
    """A build slot, flat on the ground (2:1): a levelled platform of
    flagstones with its front edge showing, grass tufts at its foot; the
    active slot's rim glows with pulse t in [0, 1], a locked one lies
    cracked and overgrown."""
    w, h = 112, 60
    s, ctx = paint.surface(w, h)
    stone = paint.rgbf(look.rgb("stone" if active else "rock"))
    dark = paint.rgbf(look.rgb("stone_dark" if active else "rock_dark"))
    ctx.save()
    ctx.translate(w / 2, h / 2 - 3)
    ctx.scale(1.0, 0.5)
    # Soft shadow, then the platform's front side, then its top.
    ctx.arc(4, 14, 50, 0, 2 * math.pi)
    ctx.set_source_rgba(*paint.rgbf(look.SHADOW_RGB), 0.35)
    ctx.fill()
    ctx.arc(0, 10, 48, 0, math.pi)
    ctx.line_to(-48, 0)
    ctx.arc_negative(0, 0, 48, math.pi, 0)
    ctx.close_path()
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    ctx.arc(0, 8.5, 46.5, 0, math.pi)
    ctx.set_source_rgb(*_darker(dark, 0.2))
    ctx.fill()
    ctx.arc(0, 0, 48, 0, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    ctx.arc(0, 0, 46, 0, 2 * math.pi)
    grad = cairo.RadialGradient(-16, -18, 4, 0, 0, 50)
    grad.add_color_stop_rgb(0, *_lighter(stone, 0.25))
    grad.add_color_stop_rgb(1, *_darker(stone, 0.15))
    ctx.set_source(grad)
    ctx.fill()
    # Flagstones: a ring of eight round a centre of four, mortar between.
    ctx.set_source_rgb(*dark)
    ctx.set_line_width(2.2)
    ctx.arc(0, 0, 26, 0, 2 * math.pi)
    ctx.stroke()
    for i in range(8):
        a = 2 * math.pi * (i + 0.3) / 8
        ctx.move_to(26 * math.cos(a), 26 * math.sin(a))
        ctx.line_to(46 * math.cos(a), 46 * math.sin(a))
    for a in (0.4, 0.4 + math.pi / 2):
        ctx.move_to(-26 * math.cos(a), -26 * math.sin(a))
        ctx.line_to(26 * math.cos(a), 26 * math.sin(a))
    ctx.stroke()
    if not active:
        ctx.move_to(-30, -10)
        ctx.line_to(-14, -2)
        ctx.line_to(-10, 12)
        ctx.move_to(18, -30)
        ctx.line_to(24, -14)
        ctx.set_source_rgb(*paint.rgbf(RIM))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.restore()
    # Tufts of grass along the foot tie the platform to the ground.
    for x, k in ((14, 0.8), (30, 1.0), (86, 1.0), (100, 0.8), (58, 0.6)):
        y = h / 2 - 3 + 0.5 * math.sqrt(max(0.0, 48 ** 2 - (x - w / 2) ** 2)) + 5
        for dx in (-3, 0, 3):
            ctx.move_to(x + dx, y + 2)
            ctx.line_to(x + dx * 1.8, y - 6 * k)
        ctx.set_source_rgb(*_c("grass_dark"))
        ctx.set_line_width(1.6)
        ctx.stroke()
    if active:
        pulse = 0.5 - 0.5 * math.cos(2 * math.pi * t)
        ctx.save()
        ctx.translate(w / 2, h / 2 - 3)
        ctx.scale(1.0, 0.5)
        ctx.arc(0, 0, 46.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1.0, 0.85, 0.3, 0.35 + 0.6 * pulse)
        ctx.set_line_width(3 + 3 * pulse)
        ctx.stroke()
        for k in range(4):
            a = math.pi / 4 + k * math.pi / 2
            ctx.save()
            ctx.rotate(a)
            ctx.move_to(30, -6)
            ctx.line_to(39 + 3 * pulse, 0)
            ctx.line_to(30, 6)
            ctx.close_path()
            ctx.restore()
        ctx.set_source_rgba(1.0, 0.9, 0.4, 0.6 + 0.4 * pulse)
        ctx.fill_preserve()
        ctx.set_source_rgba(*paint.rgbf(RIM), 0.8)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.restore()
    return paint.to_image(s)


def range_circle():
    """Drawn round; the game squashes it to the battle map's 2:1 ellipse."""
    d = 256
    s, ctx = paint.surface(d, d)
    c = d / 2
    grad = cairo.RadialGradient(c, c, c * 0.6, c, c, c - 3)
    grad.add_color_stop_rgba(0, 1, 1, 1, 0.0)
    grad.add_color_stop_rgba(1, 1, 1, 1, 0.22)
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    ctx.set_source(grad)
    ctx.fill()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(4)
    ctx.stroke()
    return paint.to_image(s)


def empty_touch():
    s, ctx = paint.surface(64, 32)
    ctx.save()
    ctx.translate(32, 16)
    ctx.scale(1, 0.5)
    ctx.arc(0, 0, 28, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.arc(0, 0, 16, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    return paint.to_image(s)


def countdown_ring(d):
    s, ctx = paint.surface(d, d)
    c = d / 2
    ctx.arc(c, c, c - 4, 0, 2 * math.pi)
    ctx.set_source_rgba(1.0, 0.85, 0.3, 0.95)
    ctx.set_line_width(6)
    ctx.stroke()
    return paint.to_image(s)


def flag(stars, hard=False):
    """A world-map location flag on a pole; pennant colour and the stars
    won show the best result."""
    w, h = 64, 88
    s, ctx = paint.surface(w, h)
    ctx.save()
    ctx.translate(20, 80)
    ctx.scale(1, 0.5)
    ctx.arc(0, 0, 14, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    paint.rounded_rect(ctx, 17, 8, 6, 74, 2)
    _fill_stroke(ctx, paint.rgbf(look.rgb("wood")), 2.5)
    cloth = _c("hero_purple") if hard else (_c("ui_red") if stars == 0 else _c("ui_blue"))
    ctx.move_to(23, 10)
    ctx.curve_to(38, 6, 46, 16, 60, 12)
    ctx.line_to(56, 28)
    ctx.line_to(60, 44)
    ctx.curve_to(46, 48, 38, 38, 23, 42)
    ctx.close_path()
    _glossy(ctx, cloth, 8, 46)
    for i in range(3):
        x = 31 + i * 9
        star_path(ctx, 5.5, 2.4, x, 26)
        won = hard or i < stars
        _fill_stroke(ctx, _c("ui_gold") if won else (0.35, 0.35, 0.38), 1.5)
    ctx.arc(20, 8, 5, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ui_gold"), 2)
    return paint.to_image(s)


def path_dot():
    s, ctx = paint.surface(14, 10)
    ctx.save()
    ctx.translate(7, 5)
    ctx.scale(1, 0.7)
    ctx.arc(0, 0, 5.5, 0, 2 * math.pi)
    ctx.restore()
    _fill_stroke(ctx, (0.95, 0.88, 0.7), 2)
    return paint.to_image(s)


def _bust(ctx, hero):
    """The hero's painted head and shoulders inside a badge's face."""
    ctx.save()
    ctx.arc(0, 0, 38, 0, 2 * math.pi)
    ctx.clip()
    portraits.HEROES[hero][0](ctx)
    ctx.restore()


def _rect(text):
    nums = [int(float(v)) for v in text.replace("{", "").replace("}", "").split(",")]
    return (nums[0], nums[1]), (nums[2], nums[3])


def _hero_tone(hero):
    return _lighter(_c(portraits.HEROES[hero][1]), 0.35)


def selected(d, colour, draw_icon):
    """The pressed look of a round button: the same badge sunk a little,
    its face lit and its rim glowing, so every state is one button."""
    s, ctx = paint.surface(d, d)
    c = d / 2
    ctx.arc(c, c + 2, c - 1, 0, 2 * math.pi)
    grad = cairo.RadialGradient(c, c + 2, c * 0.7, c, c + 2, c)
    grad.add_color_stop_rgba(0, 1, 0.9, 0.45, 0.0)
    grad.add_color_stop_rgba(1, 1, 0.9, 0.45, 0.9)
    ctx.set_source(grad)
    ctx.fill()
    glow = paint.to_image(s)
    badge = medallion(d - 4, _lighter(colour, 0.2), draw_icon, "selected")
    out = Image.new("RGBA", (d, d), (0, 0, 0, 0))
    out.alpha_composite(glow)
    out.alpha_composite(badge, (2, 2))
    return out


def _untrimmed(sheet, name):
    """A frame of a sheet at its untrimmed size, where the packer cut it from."""
    with open(sheet + ".plist", "rb") as f:
        frame = plistlib.load(f)["frames"][name]
    (x, y), (w, h) = _rect(frame["frame"])
    sw, sh = (int(float(v)) for v in frame["sourceSize"].strip("{}").split(","))
    ox, oy = (float(v) for v in frame["offset"].strip("{}").split(","))
    texture = Image.open(sheet + ".png").convert("RGBA")
    picture = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    picture.alpha_composite(texture.crop((x, y, x + w, y + h)),
                            (int(round(sw / 2 + ox - w / 2)), int(round(sh / 2 - oy - h / 2))))
    return picture


def tower_icon(out, tower, d):
    """The build menu's item of a tower: its level-1 turret on its base,
    facing the viewer, on a blue badge."""
    sheet = _sheet(out, "images/towers/" + tower)
    figure = Image.alpha_composite(_untrimmed(sheet, "%s1_base_still_0001.png" % tower),
                                   _untrimmed(sheet, "%s1_idle_90_0001.png" % tower))
    # Without the cast shadow, which would only shift the figure off centre.
    box = figure.getchannel("A").point(lambda a: 255 if a > 200 else 0).getbbox()
    figure = figure.crop(box)
    k = d * 0.7 / max(figure.size)
    figure = figure.resize((max(1, int(figure.size[0] * k)), max(1, int(figure.size[1] * k))), Image.LANCZOS)
    badge = medallion(d, _c("ui_blue"), lambda ctx: None)
    badge.alpha_composite(figure, ((d - figure.size[0]) // 2, (d - figure.size[1]) // 2))
    return badge


def unaffordable(img):
    """The greyed twin of an item the gear does not cover."""
    return ImageEnhance.Brightness(ImageEnhance.Color(img).enhance(0.0)).enhance(0.75)


def icon_check(ctx):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for width, colour in ((22, paint.rgbf(RIM)), (12, (1, 1, 1))):
        ctx.move_to(-26, 2)
        ctx.line_to(-8, 22)
        ctx.line_to(28, -22)
        ctx.set_source_rgb(*colour)
        ctx.set_line_width(width)
        ctx.stroke()


def icon_upgrade(ctx):
    """The tower menu's upgrade: a green arrow rising over a gear coin."""
    ctx.save()
    ctx.translate(0, 12)
    ctx.scale(0.52, 0.52)
    icon_gold_coin(ctx)
    ctx.restore()
    ctx.move_to(0, -38)
    ctx.line_to(20, -16)
    ctx.line_to(8, -16)
    ctx.line_to(8, 2)
    ctx.line_to(-8, 2)
    ctx.line_to(-8, -16)
    ctx.line_to(-20, -16)
    ctx.close_path()
    _glossy(ctx, _c("ui_green"), -38, 2)


def icon_coins(ctx):
    """The tower menu's sale: a stack of gold coins and one standing by it."""
    for i in range(3):
        y = 24 - i * 10
        ctx.save()
        ctx.translate(-10, y)
        ctx.scale(1, 0.4)
        ctx.arc(0, 0, 22, 0, 2 * math.pi)
        ctx.restore()
        _glossy(ctx, _c("ui_gold"), y - 9, y + 9)
    ctx.save()
    ctx.translate(14, -8)
    ctx.scale(0.5, 0.5)
    icon_gold_coin(ctx)
    ctx.restore()


def icon_shovel(ctx):
    """The dig menu's spade, leaning: a wooden shaft with a grip and a steel
    blade."""
    ctx.save()
    ctx.rotate(math.pi / 5)
    paint.rounded_rect(ctx, -4, -34, 8, 40, 3)
    _fill_stroke(ctx, paint.rgbf(look.rgb("wood")), 3)
    paint.rounded_rect(ctx, -12, -42, 24, 9, 4)
    _fill_stroke(ctx, paint.rgbf(look.rgb("wood_dark")), 3)
    ctx.move_to(-14, 4)
    ctx.line_to(14, 4)
    ctx.line_to(14, 20)
    ctx.curve_to(14, 30, 6, 38, 0, 42)
    ctx.curve_to(-6, 38, -14, 30, -14, 20)
    ctx.close_path()
    _glossy(ctx, paint.rgbf(look.rgb("steel")), 4, 42)
    ctx.restore()


def cost_tag(w, h):
    """The dark tag under a tower item that its price is written on."""
    s, ctx = paint.surface(w, h)
    paint.rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
    ctx.set_source_rgb(*paint.rgbf(RIM))
    ctx.fill()
    paint.rounded_rect(ctx, 3, 3, w - 6, h - 6, h / 2 - 3)
    _gold(ctx, 3, h - 3)
    ctx.fill()
    paint.rounded_rect(ctx, 5, 5, w - 10, h - 10, h / 2 - 5)
    ctx.set_source_rgb(0.2, 0.16, 0.13)
    ctx.fill()
    return paint.to_image(s)


def _stat_icon(ctx, kind):
    """Small signs of the info panel's rows: damage, range, speed."""
    if kind == "dmg":
        ctx.move_to(-4, 12)
        ctx.line_to(-4, -6)
        ctx.line_to(0, -13)
        ctx.line_to(4, -6)
        ctx.line_to(4, 12)
        ctx.close_path()
        _fill_stroke(ctx, _c("brass"), 2)
    elif kind == "rng":
        for r in (12, 6):
            ctx.arc(0, 0, r, 0, 2 * math.pi)
            ctx.set_source_rgb(*paint.rgbf(RIM))
            ctx.set_line_width(4)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*_c("ui_red"))
            ctx.set_line_width(2)
            ctx.stroke()
        ctx.arc(0, 0, 2, 0, 2 * math.pi)
        ctx.set_source_rgb(*_c("ui_red"))
        ctx.fill()
    else:
        ctx.arc(0, 0, 12, 0, 2 * math.pi)
        _fill_stroke(ctx, (1, 1, 1), 2.5)
        ctx.move_to(0, 0)
        ctx.line_to(0, -8)
        ctx.move_to(0, 0)
        ctx.line_to(6, 3)
        ctx.set_source_rgb(*paint.rgbf(RIM))
        ctx.set_line_width(2.5)
        ctx.stroke()


def info_panel(w, h):
    """The build menu's tower panel: the name on the header band, the
    description on the parchment below it (no crest there, the text runs
    across) and three rows below with the signs of damage, range and speed."""
    img = panel(w, h, band=34, crest=False)
    s, ctx = paint.surface(w, h)
    for i, kind in enumerate(("dmg", "rng", "spd")):
        ctx.save()
        ctx.translate(28 + i * 78, h - 34)
        _stat_icon(ctx, kind)
        ctx.restore()
    return Image.alpha_composite(img, paint.to_image(s))


def flag_frame(t):
    """A banner on a pole beside the base, its cloth waving with phase t."""
    w, h = 72, 96
    s, ctx = paint.surface(w, h)
    ctx.save()
    ctx.translate(16, 90)
    ctx.scale(1, 0.45)
    ctx.arc(0, 0, 12, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    paint.rounded_rect(ctx, 13, 6, 6, 84, 2)
    _fill_stroke(ctx, paint.rgbf(look.rgb("wood")), 2.5)

    def wave(x, phase):
        return 5 * math.sin(2 * math.pi * (t - x / 50.0) + phase)

    top = [(19 + x, 10 + wave(x, 0)) for x in range(0, 50, 5)]
    bottom = [(19 + x, 40 + wave(x, 0.4)) for x in range(45, -5, -5)]
    ctx.move_to(*top[0])
    for p in top[1:] + bottom:
        ctx.line_to(*p)
    ctx.close_path()
    _glossy(ctx, _c("hero_blue"), 6, 46)
    ctx.arc(16, 6, 4.5, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ui_gold"), 2)
    return paint.to_image(s)


def smoke_frame(t):
    """Smoke rising from a chimney or a camp fire: puffs that grow, drift
    right and thin out as they rise; t in [0, 1) loops."""
    w, h = 64, 112
    s, ctx = paint.surface(w, h)
    for k in range(4):
        age = (t + k / 4.0) % 1.0
        r = 9 + 15 * age
        x = 24 + 14 * age + 3 * math.sin(2 * math.pi * (age + k * 0.3))
        y = h - 12 - 86 * age
        grad = cairo.RadialGradient(x - r * 0.3, y - r * 0.3, 0, x, y, r)
        alpha = 0.95 * (1 - age) ** 1.1
        grad.add_color_stop_rgba(0, 0.86, 0.85, 0.82, alpha)
        grad.add_color_stop_rgba(0.75, 0.62, 0.61, 0.6, alpha * 0.9)
        grad.add_color_stop_rgba(1, 0.5, 0.5, 0.5, 0)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(grad)
        ctx.fill()
    return paint.to_image(s)


# The world map's round buttons: back to the main menu and the doors to the
# laboratory, the item shop, the hero room and the social page.

def icon_back(ctx):
    ctx.move_to(30, -12)
    ctx.line_to(-6, -12)
    ctx.line_to(-6, -28)
    ctx.line_to(-36, 0)
    ctx.line_to(-6, 28)
    ctx.line_to(-6, 12)
    ctx.line_to(30, 12)
    ctx.close_path()
    _glossy(ctx, (0.95, 0.95, 0.92))


def icon_flask(ctx):
    ctx.move_to(-9, -34)
    ctx.line_to(9, -34)
    ctx.line_to(9, -10)
    ctx.line_to(30, 26)
    ctx.curve_to(33, 32, 30, 36, 24, 36)
    ctx.line_to(-24, 36)
    ctx.curve_to(-30, 36, -33, 32, -30, 26)
    ctx.line_to(-9, -10)
    ctx.close_path()
    _fill_stroke(ctx, (0.88, 0.94, 0.97))
    ctx.move_to(-19, 8)
    ctx.line_to(19, 8)
    ctx.line_to(28, 24)
    ctx.curve_to(30, 30, 28, 32, 23, 32)
    ctx.line_to(-23, 32)
    ctx.curve_to(-28, 32, -30, 30, -28, 24)
    ctx.close_path()
    ctx.set_source_rgb(*_c("ui_green"))
    ctx.fill()
    for x, y, r in ((-6, 20, 4), (8, 14, 3), (2, 26, 2.5)):
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.7)
        ctx.fill()
    paint.rounded_rect(ctx, -13, -40, 26, 8, 3)
    _fill_stroke(ctx, _c("ui_gold"), 3)


def icon_bag(ctx):
    ctx.move_to(-12, -22)
    ctx.curve_to(-40, -4, -40, 36, -4, 36)
    ctx.line_to(4, 36)
    ctx.curve_to(40, 36, 40, -4, 12, -22)
    ctx.close_path()
    _glossy(ctx, _darker(_c("ui_gold"), 0.35))
    ctx.move_to(-12, -22)
    ctx.line_to(-20, -36)
    ctx.line_to(20, -36)
    ctx.line_to(12, -22)
    ctx.close_path()
    _fill_stroke(ctx, _darker(_c("ui_gold"), 0.45), 3)
    ctx.arc(0, 10, 13, 0, 2 * math.pi)
    _fill_stroke(ctx, _c("ui_gold"), 3)
    star_path(ctx, 8, 3.5, 0, 10)
    ctx.set_source_rgb(*_lighter(_c("ui_gold"), 0.4))
    ctx.fill()


def icon_helmet(ctx):
    ctx.move_to(-36, 14)
    ctx.curve_to(-36, -34, 36, -34, 36, 14)
    ctx.close_path()
    _glossy(ctx, _c("hero_teal"))
    paint.rounded_rect(ctx, -42, 10, 84, 12, 5)
    _fill_stroke(ctx, _darker(_c("hero_teal"), 0.3), 3)
    star_path(ctx, 11, 4.5, 0, -6)
    _fill_stroke(ctx, _c("ui_gold"), 2)


def icon_share(ctx):
    nodes = ((-22, 0), (20, -22), (20, 22))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, colour in ((14, paint.rgbf(RIM)), (7, (0.95, 0.95, 0.92))):
        for x, y in nodes[1:]:
            ctx.move_to(*nodes[0])
            ctx.line_to(x, y)
        ctx.set_source_rgb(*colour)
        ctx.set_line_width(width)
        ctx.stroke()
    for x, y in nodes:
        ctx.arc(x, y, 13, 0, 2 * math.pi)
        _fill_stroke(ctx, (0.95, 0.95, 0.92), 4)


MAP_BUTTONS = (("back", "ui_red", icon_back), ("lab", "ui_green", icon_flask), ("shop", "ui_blue", icon_bag),
               ("heroes", "hero_purple", icon_helmet), ("social", "ui_blue", icon_share))


def build_map_menu(put):
    for name, colour, draw in MAP_BUTTONS:
        for state in ("normal", "selected"):
            put("images/map/button_%s_%s.png" % (name, state), medallion(80, _c(colour), draw, state))


PROP_FRAMES = 8


def build_menu(out, put):
    m = "images/gamescene/menucreatetower/"
    for tower in ("minigun", "cannon", "frost", "tesla"):
        icon = tower_icon(out, tower, 80)
        put(m + "icon_%s.png" % tower, icon)
        put(m + "icon_%s_un.png" % tower, unaffordable(icon))
    put(m + "confirm.png", medallion(80, _c("ui_green"), icon_check))
    put(m + "confirm_un.png", medallion(80, _c("ui_green"), icon_check, "disabled"))
    put(m + "cost.png", cost_tag(56, 24))
    put(m + "panel.png", info_panel(250, 150))


def build_tower_menus(put):
    """The upgrade and dig menus' own buttons, beside the build menu's
    confirm buttons, lock, price tag and panel, which they share."""
    t = "images/gamescene/menutower/"
    put(t + "upgrade.png", medallion(80, _c("ui_blue"), icon_upgrade))
    put(t + "upgrade_un.png", medallion(80, _c("ui_blue"), icon_upgrade, "disabled"))
    put(t + "sell.png", medallion(80, _c("ui_red"), icon_coins))
    d = "images/gamescene/menudig/"
    earth = paint.rgbf(look.rgb("wood_dark"))
    put(d + "dig.png", medallion(80, earth, icon_shovel))
    put(d + "dig_un.png", medallion(80, earth, icon_shovel, "disabled"))


def icon_three_stars(ctx):
    """Three stars in a row, the middle one raised: a level's best result."""
    for x, y, r in ((-28, 8, 17), (28, 8, 17), (0, -10, 22)):
        star_path(ctx, r, r * 0.45, x, y)
        _fill_stroke(ctx, _c("ui_gold"), 3)


def icon_gear(ctx):
    """A gear: the towers' building material."""
    gear_path(ctx, 36, 27, 10)
    ctx.new_sub_path()
    ctx.arc(0, 0, 11, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _fill_stroke(ctx, (0.78, 0.8, 0.84), 4)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


# Each achievement's badge: its face colour and icon.
ACHIEVEMENT_BADGES = {
    "first_victory": ("ui_red", icon_star),
    "island_cleared": ("ui_green", icon_check),
    "perfectionist": ("hero_purple", icon_three_stars),
    "builder": ("ui_blue", icon_gear),
    "engineer": ("ui_blue", icon_upgrade),
    "exterminator": ("ui_red", icon_skull),
    "collector": ("ui_green", icon_coins),
    "stubborn": ("ui_grey", icon_shield),
}


def build_achievements(put):
    for name in catalogue.ACHIEVEMENTS:
        colour, draw = ACHIEVEMENT_BADGES[name]
        put("images/achievements/%s.png" % name, medallion(96, _c(colour), draw))


def build_props(put):
    for i in range(PROP_FRAMES):
        put("images/maps/props/flag_%d.png" % (i + 1), flag_frame(i / float(PROP_FRAMES)))
        put("images/maps/props/smoke_%d.png" % (i + 1), smoke_frame(i / float(PROP_FRAMES)))


def build(out):
    def put(name, img):
        paint.save(img, os.path.join(out, name))

    put("images/square.png", Image.new("RGBA", (1, 1), (255, 255, 255, 255)))
    g = "images/gamescene/"
    put(g + "icon_pause.png", medallion(64, _c("ui_blue"), icon_pause))
    put(g + "icon_lifes.png", alone(40, icon_heart))
    put(g + "icon_gear.png", alone(40, icon_gear_coin))
    put(g + "icon_wave1.png", alone(40, icon_skull))
    put(g + "icon_x.png", alone(48, icon_cross))
    put(g + "icon_x_10.png", medallion(80, (0.35, 0.35, 0.38), icon_cross, "disabled"))
    put(g + "empty_touch.png", empty_touch())
    put(g + "circle.png", range_circle())
    put(g + "menucreatetower/menu_lock2.png", medallion(80, (0.4, 0.36, 0.32), icon_lock))
    build_menu(out, put)
    build_tower_menus(put)
    build_props(put)
    put(g + "wave_direction0.png", medallion(64, _c("ui_blue"), icon_plane))
    put(g + "wave_direction1.png", medallion(64, _c("ui_red"), icon_skull))
    put(g + "wave_direction2.png", alone(40, icon_arrow))
    put(g + "wave_direction3.png", countdown_ring(64))
    for number, draw in (("1", icon_bomb), ("2", icon_parachute)):
        colour = _c("ui_green")
        put(g + "button_desant_%s.png" % number, medallion(80, colour, draw))
        put(g + "button_desant_%s_1.png" % number, medallion(80, colour, draw, "disabled"))
        put(g + "button_desant_%s_3.png" % number, selected(80, colour, draw))
    for skill, draw in (("landmine", icon_mine), ("swat", icon_shield), ("hero3_bot", icon_bot)):
        colour = _c("hero_purple")
        put(g + "button_%s_1.png" % skill, medallion(80, colour, draw))
        put(g + "button_%s_2.png" % skill, medallion(80, colour, draw, "disabled"))
        put(g + "button_%s_3.png" % skill, selected(80, colour, draw))
    for hero in ("hero1", "hero2", "hero3"):
        face = medallion(80, _hero_tone(hero), lambda ctx, h=hero: _bust(ctx, h))
        put(g + "%s_2.png" % hero, face)
        put(g + "%s_1.png" % hero, ImageEnhance.Brightness(ImageEnhance.Color(face).enhance(0)).enhance(0.7))
        put(g + "%s_3.png" % hero, selected(80, _hero_tone(hero), lambda ctx, h=hero: _bust(ctx, h)))
    put(g + "hero_progressbar2.png", bar(72, 12, _c("ui_green"), empty=True))
    put(g + "hero_progressbar1.png", bar(72, 12, _c("ui_green")))
    for i in range(15):
        put(g + "active_slot/active_slot_%02d.png" % (i + 1), slot(i / 15.0))
    put(g + "unactive_slot.png", slot(0, active=False))
    # The loading layer lays the full bar (2) over the empty trough (1) and reveals it from the left.
    put("images/maings/progbar1.png", bar(320, 24, _c("ui_gold"), empty=True))
    put("images/maings/progbar2.png", bar(320, 24, _c("ui_gold")))
    u = "images/ui/"
    for colour in ("ui_blue", "ui_green", "ui_red"):
        name = colour[3:]
        for state in ("normal", "selected", "disabled"):
            put(u + "button_%s_%s.png" % (name, state), button(240, 76, colour, state))
    for state in ("normal", "selected", "disabled"):
        plain = medallion(80, _c("ui_blue"), lambda ctx: None, state)
        put(u + "button_round_%s.png" % state, selected(80, _c("ui_blue"), lambda ctx: None)
            if state == "selected" else plain)
    put(u + "panel.png", panel(420, 300))
    put(u + "dialog.png", panel(640, 440, dialog=True))
    put(u + "icon_fuel.png", alone(48, icon_fuel))
    put(u + "icon_gold.png", alone(48, icon_gold_coin))
    put(u + "icon_lifes.png", alone(48, icon_heart))
    put(u + "icon_star.png", alone(48, icon_star))
    put(u + "star_on.png", alone(96, icon_star))
    off = ImageEnhance.Brightness(ImageEnhance.Color(alone(96, icon_star)).enhance(0)).enhance(0.45)
    put(u + "star_off.png", off)
    put(u + "icon_time.png", alone(48, icon_clock))
    put(u + "ribbon_victory.png", ribbon(520, 110, "ui_red"))
    put(u + "ribbon_defeat.png", ribbon(520, 110, "ui_grey"))
    put(u + "strip_plate.png", cost_tag(150, 44))
    for stars in range(4):
        put("images/map/flag_%d.png" % stars, flag(stars))
    put("images/map/flag_hard.png", flag(3, hard=True))
    put("images/map/point.png", path_dot())
    build_map_menu(put)
    build_achievements(put)
