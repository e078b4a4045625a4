"""The pictures of the rooms between levels: the laboratory, the hero room
and the two reward dialogs.

Drawn with the interface kit (`ui.py`), in its style: parchment panels in
wooden frames, gold-rimmed badges and glossy buttons. The laboratory shows
each tower at each of its five levels as the battle draws it, cut from the
towers' own sheets (this build's, else the committed ones); the hero room's
pictures are the heroes' painted portraits and skill badges, packed into
the sheet "images/heroroom/heroroom" with the skill marks.
"""

import math
import os

import cairo
from PIL import Image, ImageEnhance

import catalogue
import look
import pack
import paint
import portraits
import ui

LAB = "images/laboratory/"
ROOM = "images/heroroom/"
SEGMENTS = 5

# Per hero, its five skills' signs: health, armour, firepower, recovery and
# the hero's own strike (the fifth, which the room marks apart).
SKILL_ICONS = {
    "hero1": ("heart", "shield", "bullet", "flask", "mine"),
    "hero2": ("heart", "shield", "bullet", "flask", "parachute"),
    "hero3": ("heart", "shield", "bullet", "flask", "bot"),
}


# The room's wide buttons: green ones ("Level up", "Train") go grey when
# they cannot be used; "Reset" and "Take to battle" never do.
WIDE_BUTTONS = (("green", ("normal", "selected", "disabled")), ("red", ("normal", "selected")),
                ("blue", ("normal", "selected")))


def _bullet(ctx):
    ctx.save()
    ctx.scale(2.6, 2.6)
    ui._stat_icon(ctx, "dmg")
    ctx.restore()


ICONS = {"heart": ui.icon_heart, "shield": ui.icon_shield, "bullet": _bullet, "flask": ui.icon_flask,
         "mine": ui.icon_mine, "parachute": ui.icon_parachute, "bot": ui.icon_bot}


def _figure(out, tower, level):
    """The tower at a level as the battle draws it, facing the viewer,
    cropped to its solid part (its soft cast shadow left out)."""
    sheet = ui._sheet(out, "images/towers/" + tower)
    figure = Image.alpha_composite(ui._untrimmed(sheet, "%s%d_base_still_0001.png" % (tower, level)),
                                   ui._untrimmed(sheet, "%s%d_idle_90_0001.png" % (tower, level)))
    return figure.crop(figure.getchannel("A").point(lambda a: 255 if a > 200 else 0).getbbox())


def tower_picture(out, tower, level, size):
    """The card's picture of a tower: its figure standing on a round stone
    plinth, scaled so that every level fits the same box."""
    s, ctx = paint.surface(size, size)
    cx, cy = size / 2, size * 0.8
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1, 0.35)
    ctx.arc(0, 0, size * 0.42, 0, 2 * math.pi)
    ctx.restore()
    ui._fill_stroke(ctx, ui._darker(paint.rgbf(look.rgb("steel")), 0.3), 3)
    img = paint.to_image(s)
    figure = _figure(out, tower, level)
    # The top level fills the box; the others keep their size against it.
    top = _figure(out, tower, catalogue.TOWER_LEVELS)
    k = size * 0.82 / max(top.size)
    figure = figure.resize((max(1, int(figure.size[0] * k)), max(1, int(figure.size[1] * k))), Image.LANCZOS)
    img.alpha_composite(figure, (int(cx - figure.size[0] / 2), int(cy - figure.size[1] + size * 0.05)))
    return img


def segment(lit):
    """One of the card's five level segments: a lit gold bar or its dark slot."""
    w, h = 34, 16
    s, ctx = paint.surface(w, h)
    paint.rounded_rect(ctx, 1, 1, w - 2, h - 2, 5)
    if lit:
        ui._gold(ctx, 1, h - 1)
        ctx.fill_preserve()
    else:
        ctx.set_source_rgb(0.22, 0.18, 0.15)
        ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.set_line_width(2)
    ctx.stroke()
    if lit:
        paint.rounded_rect(ctx, 5, 3, w - 10, 4, 2)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
    return paint.to_image(s)


def icon_info(ctx):
    """A bold "i" for the card's flip to its description."""
    ctx.arc(0, -24, 9, 0, 2 * math.pi)
    ui._fill_stroke(ctx, (0.97, 0.95, 0.9), 4)
    paint.rounded_rect(ctx, -8, -8, 16, 42, 5)
    ui._fill_stroke(ctx, (0.97, 0.95, 0.9), 4)


def icon_store(ctx):
    """A shop front under a striped awning with a star on its door: the
    game's store page, drawn plainly, no store's own mark."""
    paint.rounded_rect(ctx, -34, -8, 68, 46, 4)
    ui._fill_stroke(ctx, paint.rgbf(look.rgb("wood")), 3)
    paint.rounded_rect(ctx, -12, 6, 24, 32, 3)
    ui._fill_stroke(ctx, ui._darker(paint.rgbf(look.rgb("wood")), 0.4), 3)
    ui.star_path(ctx, 8, 3.5, 0, 20)
    ctx.set_source_rgb(*ui._c("ui_gold"))
    ctx.fill()
    for i in range(4):
        x0 = -40 + i * 20
        ctx.move_to(x0, -30)
        ctx.line_to(x0 + 20, -30)
        ctx.line_to(x0 + 20, -10)
        ctx.curve_to(x0 + 15, -4, x0 + 5, -4, x0, -10)
        ctx.close_path()
        ui._fill_stroke(ctx, ui._c("ui_red") if i % 2 == 0 else (0.97, 0.95, 0.9), 2.5)


def card(w, h):
    """A tower's card: parchment in a wooden frame under a header band for
    the tower's name."""
    return ui.panel(w, h, band=40, crest=False)


def build_laboratory(out, put):
    # No crest: the screen's title sits in the middle of the band.
    put(LAB + "bg.png", ui.panel(1136, 600, dialog=True, crest=False))
    put(LAB + "card.png", card(270, 400))
    put(LAB + "segment_on.png", segment(True))
    put(LAB + "segment_off.png", segment(False))
    put(LAB + "lock.png", ui.medallion(96, (0.4, 0.36, 0.32), ui.icon_lock))
    green, red, blue = ui._c("ui_green"), ui._c("ui_red"), ui._c("ui_blue")
    for name, colour, draw in (("confirm", green, ui.icon_check), ("cancel", red, ui.icon_cross),
                               ("info", blue, icon_info), ("close", red, ui.icon_cross)):
        put(LAB + name + ".png", ui.medallion(64, colour, draw))
        put(LAB + name + "_selected.png", ui.selected(64, colour, draw))
    for state in ("normal", "selected", "disabled"):
        put(LAB + "buy_%s.png" % state, ui.button(200, 64, "ui_green", state))
    for tower in catalogue.TOWERS:
        put(LAB + "icon_%s.png" % tower, ui.tower_icon(out, tower, 64))
        for level in range(1, catalogue.TOWER_LEVELS + 1):
            put(LAB + "icons/%s%d.png" % (tower, level), tower_picture(out, tower, level, 150))


def level_badge(degree):
    """The number of a skill's trained degree on a small gold coin."""
    d = 36
    s, ctx = paint.surface(d, d)
    ctx.arc(d / 2, d / 2, d / 2 - 1.5, 0, 2 * math.pi)
    ui._gold(ctx, 0, d)
    ctx.fill_preserve()
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.set_line_width(2.5)
    ctx.stroke()
    paint.outlined_text(ctx, str(degree), d / 2, d / 2, 22, (0.98, 0.96, 0.9), paint.rgbf(ui.RIM), 4)
    return paint.to_image(s)


def skin(hero, d):
    """The hero room's picture of a hero: the painted portrait, large, in a
    badge of the hero's own colour."""
    return ui.medallion(d, ui._hero_tone(hero), lambda ctx: ui._bust(ctx, hero))


def skill_mark(level, top, fifth):
    """A skill's degree pip: dull gold, bright gold once the skill is fully
    trained; the hero's own strike (the fifth skill) is marked in red."""
    colour = ui._c("ui_red") if fifth else ui._c("ui_gold")
    if not top:
        colour = ui._darker(colour, 0.15)
    s, ctx = paint.surface(30, 30)
    ctx.arc(15, 15, 12, 0, 2 * math.pi)
    ui._fill_stroke(ctx, colour, 3)
    ctx.arc(12, 11, 4, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.6 if top else 0.35)
    ctx.fill()
    return paint.to_image(s)


def skill_slot():
    """The empty place of a degree not yet trained, under its pip."""
    s, ctx = paint.surface(30, 30)
    ctx.arc(15, 15, 12, 0, 2 * math.pi)
    ui._fill_stroke(ctx, (0.22, 0.18, 0.15), 3)
    return paint.to_image(s)


def heroroom_frames():
    frames = [("skill_progress_%d.png" % k, skill_mark(k, k % 2 == 1, k >= 2)) for k in range(4)]
    frames.append(("skill_slot.png", skill_slot()))
    frames += [("j%d.png" % degree, level_badge(degree)) for degree in (1, 2, 3)]
    for hero in catalogue.HEROES:
        frames.append(("%s/skin.png" % hero, skin(hero, 240)))
        tone = ui._hero_tone(hero)
        for n, kind in enumerate(SKILL_ICONS[hero], 1):
            frames.append(("%s/i%d1.png" % (hero, n), ui.medallion(80, tone, ICONS[kind])))
            # The chosen skill's button: lit, never greyed, as it is the one
            # the room talks about.
            frames.append(("%s/i%d2.png" % (hero, n), ui.selected(80, tone, ICONS[kind])))
    return frames


def build_heroroom(out, put):
    put(ROOM + "panel.png", ui.panel(1000, 760, dialog=True, crest=False))
    put(ROOM + "bar_empty.png", ui.bar(300, 24, ui._c("ui_green"), empty=True))
    put(ROOM + "bar_full.png", ui.bar(300, 24, ui._c("ui_green")))
    put(ROOM + "points.png", ui.cost_tag(120, 44))
    # Wide enough for the longest translation of each caption, and for
    # "Level up" beside its price.
    for colour, states in WIDE_BUTTONS:
        for state in states:
            put(ROOM + "button_%s_%s.png" % (colour, state), ui.button(340, 76, "ui_" + colour, state))
    pack.pack(os.path.join(out, ROOM + "heroroom"), heroroom_frames())


def build_rewards(put):
    put("images/ui/icon_store.png", ui.medallion(120, ui._c("ui_blue"), icon_store))
    put("images/ui/icon_social.png", ui.medallion(120, ui._c("ui_blue"), ui.icon_share))


def build(out):
    def put(name, img):
        paint.save(img, os.path.join(out, name))

    build_laboratory(out, put)
    build_heroroom(out, put)
    build_rewards(put)
