"""Pictures of the bonus items: the level's box of strikes, the item shop,
the strikes on the map and the info icon and pages of new enemies.

In the interface kit's style (`ui.py`): a dark rim, gold bevels, glossy
faces and bold outlined shapes. The item icons serve the shop's cards, the
box's buttons and the fly-away alike; the strikes on the map are frame
sequences in the "bonusitems" sheet (the dynamite's blast is the committed
"explosion" sheet's); each enemy's portrait on its info page is cut from
the creeps' sheet like the build menu's tower icons. Fixed numbers and
seeds only, so every run paints the same pixels.
"""

import math
import os

import cairo
import numpy as np
from PIL import Image

import catalogue
import effects
import look
import pack
import paint
import ui

ITEMS = ("laser", "ice", "dynamit")
ICON_PX = 120
CARD = (300, 360)
# The strip's picture is taller than its panel: its top is clear, so the
# shop's clipping frame holds the whole panel.
STRIP = (1136, 600)
STRIP_CLEAR_TOP = 130
LASER_FRAMES = 8
ICE_FRAMES = 8
FUSE_FRAMES = 4


# Icons, in the kit's 100x100 box centred on the origin.

def icon_laser(ctx):
    """A red beam striking down from the sky into a blaze on the ground."""
    glow = cairo.LinearGradient(-24, 0, 24, 0)
    for at, alpha in ((0, 0), (0.5, 0.75), (1, 0)):
        glow.add_color_stop_rgba(at, 1, 0.45, 0.25, alpha)
    ctx.rectangle(-24, -48, 48, 68)
    ctx.set_source(glow)
    ctx.fill()
    ctx.move_to(-8, -48)
    ctx.line_to(8, -48)
    ctx.line_to(5, 16)
    ctx.line_to(-5, 16)
    ctx.close_path()
    ui._glossy(ctx, ui._c("ui_red"), -48, 16)
    ctx.rectangle(-2, -46, 4, 60)
    ctx.set_source_rgba(1, 0.97, 0.85, 0.95)
    ctx.fill()
    ctx.save()
    ctx.translate(0, 24)
    ctx.scale(1.0, 0.45)
    ctx.arc(0, 0, 36, 0, 2 * math.pi)
    ctx.restore()
    ui._glossy(ctx, (1.0, 0.55, 0.15), 8, 40)
    ui.star_path(ctx, 22, 9, 0, 20)
    ctx.set_source_rgb(1, 0.95, 0.6)
    ctx.fill()


def icon_ice(ctx):
    """A six-armed ice crystal."""
    ice = paint.rgbf(look.rgb("ice"))
    for k in range(6):
        ctx.save()
        ctx.rotate(k * math.pi / 3)
        ctx.move_to(-5, 0)
        ctx.line_to(-5, -30)
        ctx.line_to(-15, -38)
        ctx.line_to(-10, -43)
        ctx.line_to(0, -36)
        ctx.line_to(10, -43)
        ctx.line_to(15, -38)
        ctx.line_to(5, -30)
        ctx.line_to(5, 0)
        ctx.close_path()
        ctx.restore()
    ui._glossy(ctx, ice)
    ctx.arc(0, 0, 12, 0, 2 * math.pi)
    ui._fill_stroke(ctx, paint.rgbf(look.rgb("ice_deep")), 3)


def icon_dynamit(ctx):
    """Three red sticks tied with a band, a fuse and its spark."""
    for x in (-20, 0, 20):
        paint.rounded_rect(ctx, x - 10, -18, 20, 54, 6)
        ui._glossy(ctx, ui._c("ui_red"), -18, 36)
    ctx.rectangle(-32, 4, 64, 10)
    ui._fill_stroke(ctx, paint.rgbf(look.rgb("wood_dark")), 3)
    ctx.move_to(0, -18)
    ctx.curve_to(2, -32, 18, -30, 20, -40)
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.move_to(0, -18)
    ctx.curve_to(2, -32, 18, -30, 20, -40)
    ctx.set_source_rgb(*paint.rgbf(look.rgb("enemy_cloth")))
    ctx.set_line_width(3)
    ctx.stroke()
    ui.star_path(ctx, 12, 5, 21, -42)
    ui._fill_stroke(ctx, (1.0, 0.85, 0.3), 2)


ICONS = {"laser": (icon_laser, "ui_blue"), "ice": (icon_ice, "ui_blue"), "dynamit": (icon_dynamit, "ui_blue")}


def icon_info(ctx):
    ctx.arc(0, -24, 8, 0, 2 * math.pi)
    ui._fill_stroke(ctx, (1, 1, 1), 3)
    paint.rounded_rect(ctx, -7, -10, 14, 42, 4)
    ui._fill_stroke(ctx, (1, 1, 1), 3)


def icon_alert(ctx):
    """"!": something new to learn about."""
    ctx.move_to(-9, -36)
    ctx.line_to(9, -36)
    ctx.line_to(5, 12)
    ctx.line_to(-5, 12)
    ctx.close_path()
    ui._fill_stroke(ctx, (1, 1, 1), 3)
    ctx.arc(0, 27, 8, 0, 2 * math.pi)
    ui._fill_stroke(ctx, (1, 1, 1), 3)


def icon_close(ctx):
    ui.cross(ctx, 20, 18, 10, (1, 1, 1))


def item_icon(item):
    draw, colour = ICONS[item]
    return ui.medallion(ICON_PX, ui._c(colour), draw)


def ring(d):
    """The glow round an armed item: the kit's pressed-button rim, alone."""
    s, ctx = paint.surface(d, d)
    c = d / 2
    ctx.arc(c, c, c - 1, 0, 2 * math.pi)
    ctx.arc(c, c, c * 0.8, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    grad = cairo.RadialGradient(c, c, c * 0.78, c, c, c)
    grad.add_color_stop_rgba(0, 1, 0.9, 0.45, 1.0)
    grad.add_color_stop_rgba(1, 1, 0.9, 0.45, 0.0)
    ctx.set_source(grad)
    ctx.fill()
    return paint.to_image(s)


def badge(d):
    """The stock's plate: a dark disc in a gold ring."""
    s, ctx = paint.surface(d, d)
    c = d / 2
    ctx.arc(c, c, c - 1, 0, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.fill()
    ctx.arc(c, c, c - 3, 0, 2 * math.pi)
    ui._gold(ctx, 0, d)
    ctx.fill()
    ctx.arc(c, c, c - 6, 0, 2 * math.pi)
    ctx.set_source_rgb(*ui._darker(ui._c("ui_red"), 0.2))
    ctx.fill()
    return paint.to_image(s)


def _chest(ctx, lid_open):
    """A wooden chest with gold bands, in the 100x100 box."""
    wood = paint.rgbf(look.rgb("wood"))
    gold = ui._c("ui_gold")
    # The body.
    paint.rounded_rect(ctx, -36, -4, 72, 40, 5)
    ui._glossy(ctx, wood, -4, 36)
    if lid_open:
        # The inside glows with what it holds; the lid stands up behind it.
        paint.rounded_rect(ctx, -34, -44, 68, 30, 8)
        ui._glossy(ctx, ui._darker(wood, 0.2), -44, -14)
        ctx.move_to(-34, -6)
        ctx.line_to(34, -6)
        ctx.line_to(30, -14)
        ctx.line_to(-30, -14)
        ctx.close_path()
        ui._fill_stroke(ctx, paint.rgbf(look.rgb("wood_dark")), 3)
        grad = cairo.RadialGradient(0, -10, 2, 0, -10, 40)
        grad.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.95)
        grad.add_color_stop_rgba(1, 1, 0.85, 0.3, 0)
        ctx.set_source(grad)
        ctx.arc(0, -10, 40, 0, 2 * math.pi)
        ctx.fill()
    else:
        ctx.move_to(-36, -4)
        ctx.line_to(-36, -18)
        ctx.curve_to(-36, -36, 36, -36, 36, -18)
        ctx.line_to(36, -4)
        ctx.close_path()
        ui._glossy(ctx, ui._lighter(wood, 0.1), -34, -4)
    for x in (-22, 22):
        ctx.rectangle(x - 4, -4 if lid_open else -30, 8, 40 if lid_open else 66)
        ui._fill_stroke(ctx, gold, 2.5)
    # The lock.
    paint.rounded_rect(ctx, -8, -10, 16, 18, 3)
    ui._fill_stroke(ctx, ui._lighter(gold, 0.2), 2.5)
    ctx.arc(0, -2, 2.5, 0, 2 * math.pi)
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.fill()


def box(lid_open):
    return ui.medallion(96, ui._c("ui_green"), lambda ctx: _chest(ctx, lid_open))


def strip():
    """The shop's strip: a wide panel with clear space above it."""
    w, h = STRIP
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.alpha_composite(ui.panel(w, h - STRIP_CLEAR_TOP, dialog=True, band=64), (0, STRIP_CLEAR_TOP))
    return img


def card(back):
    """A card of the shop: parchment under a blue title band; its back is a
    darker parchment with a gold frame for the description."""
    w, h = CARD
    s, ctx = paint.surface(w, h)
    paint.rounded_rect(ctx, 6, 6, w - 12, h - 12, 18)
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.fill()
    paint.rounded_rect(ctx, 9, 9, w - 18, h - 18, 15)
    ui._gold(ctx, 0, h)
    ctx.fill()
    paint.rounded_rect(ctx, 15, 15, w - 30, h - 30, 11)
    grad = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, h * 0.7)
    face = ui._c("ui_panel")
    if back:
        face = ui._darker(face, 0.12)
    grad.add_color_stop_rgb(0, *ui._lighter(face, 0.3))
    grad.add_color_stop_rgb(1, *ui._darker(face, 0.18))
    ctx.set_source(grad)
    ctx.fill()
    ctx.save()
    paint.rounded_rect(ctx, 15, 15, w - 30, h - 30, 11)
    ctx.clip()
    ctx.rectangle(0, 15, w, 58)
    ui._gloss_fill(ctx, 15, 73, ui._c("hero_purple") if back else ui._c("ui_blue"))
    ctx.fill()
    ctx.rectangle(0, 72, w, 3)
    ui._gold(ctx, 72, 75)
    ctx.fill()
    ctx.restore()
    if back:
        paint.rounded_rect(ctx, 30, 92, w - 60, h - 130, 10)
        ctx.set_source_rgb(*ui._c("ui_gold_dark"))
        ctx.set_line_width(2.5)
        ctx.stroke()
    else:
        # A soft light behind the item's picture.
        grad = cairo.RadialGradient(w / 2, h - 186, 0, w / 2, h - 186, 90)
        grad.add_color_stop_rgba(0, 1, 1, 0.9, 0.8)
        grad.add_color_stop_rgba(1, 1, 1, 0.9, 0)
        ctx.set_source(grad)
        ctx.arc(w / 2, h - 186, 90, 0, 2 * math.pi)
        ctx.fill()
    return paint.to_image(s)


# The strikes on the map.

def laser_frames():
    """The beam: it narrows from a wide glow onto the ground (frames 1-4),
    then burns there and fades (5-8). The ground point is the bottom centre."""
    w, h = 110, 280
    out = []
    for i in range(LASER_FRAMES):
        s, ctx = paint.surface(w, h)
        if i < 4:
            reach, width, k = (i + 1) / 4.0, 40 - 7 * i, 0.5 + 0.15 * i
        else:
            reach, width, k = 1.0, 14 + 3 * (i - 4), 1.0 - 0.22 * (i - 4)
        bottom = h * reach
        cx = w / 2
        grad = cairo.LinearGradient(cx - width, 0, cx + width, 0)
        grad.add_color_stop_rgba(0, 1, 0.2, 0.15, 0)
        grad.add_color_stop_rgba(0.35, 1, 0.3, 0.2, 0.6 * k)
        grad.add_color_stop_rgba(0.5, 1, 0.95, 0.85, k)
        grad.add_color_stop_rgba(0.65, 1, 0.3, 0.2, 0.6 * k)
        grad.add_color_stop_rgba(1, 1, 0.2, 0.15, 0)
        ctx.set_source(grad)
        ctx.rectangle(cx - width, 0, 2 * width, bottom)
        ctx.fill()
        if i >= 3:
            effects._hot_flash(ctx, cx, h - 14, 30 + 5 * (i - 3), (1.0, 0.35, 0.2), k)
            ctx.save()
            ctx.translate(cx, h - 14)
            ctx.scale(1.0, 0.45)
            effects._hot_flash(ctx, 0, 0, 50, (1.0, 0.5, 0.2), 0.6 * k)
            ctx.restore()
        out.append(("laser_strike_%04d.png" % (i + 1), paint.to_image(s)))
    return out


def ice_frames():
    """Ice bursting from the ground point (the centre) in shards that fly
    out on the 2:1 ground and melt, over a spreading patch of frost."""
    w, h = 240, 160
    rng = np.random.RandomState(36)
    shards = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.6, 1.0), rng.uniform(8, 16)) for _ in range(14)]
    out = []
    for i in range(ICE_FRAMES):
        t = (i + 1) / float(ICE_FRAMES)
        fade = 1.0 if t < 0.6 else max(0.2, (1.0 - t) / 0.4)
        s, ctx = paint.surface(w, h)
        cx, cy = w / 2, h / 2
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(1.0, 0.5)
        grad = cairo.RadialGradient(0, 0, 0, 0, 0, 110 * min(1.0, t * 1.6))
        grad.add_color_stop_rgba(0, 0.9, 0.98, 1, 0.75 * fade)
        grad.add_color_stop_rgba(0.7, 0.6, 0.85, 0.97, 0.5 * fade)
        grad.add_color_stop_rgba(1, 0.6, 0.85, 0.97, 0)
        ctx.set_source(grad)
        ctx.arc(0, 0, 110, 0, 2 * math.pi)
        ctx.fill()
        ctx.restore()
        for a, speed, size in shards:
            r = 100 * speed * min(1.0, t * 1.4)
            x, y = cx + math.cos(a) * r, cy + math.sin(a) * r * 0.5 - 30 * math.sin(math.pi * min(1.0, t * 1.4))
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(a)
            effects._poly(ctx, [(-size, 0), (0, -size * 0.45), (size, 0), (0, size * 0.45)])
            ctx.set_source_rgba(0.85, 0.96, 1, 0.95 * fade)
            ctx.fill_preserve()
            ctx.set_source_rgba(0.25, 0.5, 0.7, 0.9 * fade)
            ctx.set_line_width(1.4)
            ctx.stroke()
            ctx.restore()
        if t <= 0.5:
            effects._hot_flash(ctx, cx, cy - 10, 50 * (1 - t), (0.6, 0.85, 1.0))
        out.append(("ice_burst_%04d.png" % (i + 1), paint.glow(paint.to_image(s), 1.5, 0.5)))
    return out


def dynamit_frames():
    """The bundle on the ground (its middle at the ground point) with its
    fuse burning down, the spark flickering."""
    d = 72
    out = []
    for i in range(FUSE_FRAMES):
        s, ctx = paint.surface(d, d)
        ctx.translate(d / 2, d / 2)
        ctx.scale(d / 100.0, d / 100.0)
        ctx.rotate(-0.35)
        for x in (-20, 0, 20):
            paint.rounded_rect(ctx, x - 10, -18, 20, 54, 6)
            ui._glossy(ctx, ui._c("ui_red"), -18, 36)
        ctx.rectangle(-32, 4, 64, 10)
        ui._fill_stroke(ctx, paint.rgbf(look.rgb("wood_dark")), 3)
        burnt = i / float(FUSE_FRAMES)
        end = (20 - 16 * burnt, -40 + 18 * burnt)
        ctx.move_to(0, -18)
        ctx.curve_to(2, -30, end[0] - 2, -32 + 8 * burnt, *end)
        ctx.set_source_rgb(*paint.rgbf(ui.RIM))
        ctx.set_line_width(5)
        ctx.stroke()
        spark = 14 + 5 * ((i * 3) % 4) / 3.0
        effects._hot_flash(ctx, end[0], end[1], spark, (1.0, 0.6, 0.15))
        ui.star_path(ctx, spark * 0.6, spark * 0.25, *end)
        ctx.set_source_rgba(1, 1, 0.8, 0.95)
        ctx.fill()
        out.append(("dynamit_%04d.png" % (i + 1), paint.to_image(s)))
    return out


def portrait(out, creep, d):
    """The creep facing the viewer, cut from its sheet, on a red badge."""
    sheet = ui._sheet(out, "images/units/creeps")
    figure = ui._untrimmed(sheet, "%s_walk_90_0001.png" % creep)
    box_ = figure.getchannel("A").point(lambda a: 255 if a > 200 else 0).getbbox()
    figure = figure.crop(box_)
    k = d * 0.72 / max(figure.size)
    figure = figure.resize((max(1, int(figure.size[0] * k)), max(1, int(figure.size[1] * k))), Image.LANCZOS)
    badge_ = ui.medallion(d, ui._lighter(ui._c("ui_red"), 0.25), lambda ctx: None)
    badge_.alpha_composite(figure, ((d - figure.size[0]) // 2, (d - figure.size[1]) // 2))
    return badge_


def build(out):
    def put(name, img):
        paint.save(img, os.path.join(out, name))

    shop = "images/itemshop/"
    boxdir = "images/gamescene/boxmenu/"
    for item in ITEMS:
        icon = item_icon(item)
        put(shop + "bonusitem_%s.png" % item, icon)
        put(boxdir + "bonusitem_%s_off.png" % item, ui.unaffordable(icon))
    put(shop + "bg.png", strip())
    put(shop + "card_front.png", card(back=False))
    put(shop + "card_back.png", card(back=True))
    put(shop + "button_info.png", ui.medallion(56, ui._c("ui_blue"), icon_info))
    put(shop + "button_close.png", ui.medallion(64, ui._c("ui_red"), icon_close))
    put(boxdir + "box_closed.png", box(lid_open=False))
    put(boxdir + "box_open.png", box(lid_open=True))
    put(boxdir + "ring.png", ring(ICON_PX + 16))
    put(boxdir + "badge.png", badge(44))
    put(boxdir + "shop.png", ui.medallion(80, ui._c("ui_blue"), ui.icon_bag))
    info = "images/gamescene/unitinfo/"
    put(info + "icon.png", ui.medallion(72, ui._c("ui_gold_dark"), icon_alert))
    for creep in catalogue.CREEPS:
        put(info + "%s.png" % creep, portrait(out, creep, 180))
    pack.pack(os.path.join(out, "images/effects/bonusitems"), laser_frames() + ice_frames() + dynamit_frames())

