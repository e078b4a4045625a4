"""The front-end screens' pictures: the main menu's backdrop and title and
the level-loading screen's backdrop.

The backdrops are painted as the battle maps are (the same ground, road,
grass and trees, under the same sun) with the game's own inked towers and
creeps cut from their sheets (this build's, else the committed ones), so
the menu shows the game it leads into; the title is the interface kit's gold
and rim. Both backdrops are 1136 x 768, the widest and the tallest design
area, and the screens centre them.
"""

import math
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter

import look
import maps
import paint
import ui

W, H = 1136, 768


def _frame(out, sheet, name):
    """A frame cut from a sheet at its untrimmed size: the sheet of this
    build, else the committed one (a build of the front end alone)."""
    return ui._untrimmed(ui._sheet(out, sheet), name)


def _put(img, figure, cx, foot_y, scale=1.0):
    """Stands the figure with its centre on (cx, foot_y)."""
    if scale != 1.0:
        figure = figure.resize((int(figure.size[0] * scale), int(figure.size[1] * scale)), Image.LANCZOS)
    img.alpha_composite(figure, (int(cx - figure.size[0] / 2), int(foot_y - figure.size[1] / 2)))


def _field(seed, road):
    """Meadow with a dirt road along the given points (y up, as the maps),
    painted as the battle maps are: the same ground, road and grass."""
    tones = maps.GROUNDS["meadow"]["tones"]
    col, height = maps.ground(W, H, tones, seed)
    dist = maps._distance_to(maps._smooth_line(road), W, H)
    img, road_mask = maps.lay_road(col, height, dist, seed)
    maps._blades(img, np.random.RandomState(seed), tones, 10000, (dist < maps.ROAD_HALF + 4) | (road_mask > 0.1))
    return img, dist


def _vignette(img, strength, centre_y=0.5):
    """Darkens towards the edges, so what the screen lays on top reads."""
    d = paint.radial(W, H, W / 2, H * centre_y, W * 0.62, H * 0.7)
    k = np.clip(1 - strength * maps._smoothstep(0.45, 1.2, d), 0, 1)
    arr = np.asarray(img.convert("RGB"), np.float32) * k[..., None]
    return Image.fromarray((arr + 0.5).astype(np.uint8), "RGB").convert("RGBA")


def menu_background(out):
    """A road along the bottom of the meadow held by towers on both sides, a
    column of creeps marching on it; the middle stays open for the title
    and the buttons."""
    rng = np.random.RandomState(1040)
    road = [(-40, 170), (260, 230), (560, 160), (860, 240), (1180, 200)]
    road_y = lambda x: H - 1 - np.interp(x, [p[0] for p in road], [p[1] for p in road])  # noqa: E731
    img, dist = _field(1040, road)
    leaf = maps.GROUNDS["meadow"]["leaf"]
    for _ in range(60):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        if dist[int(y), int(x)] > 60 and not (300 < x < 840 and y < 620):
            tint = tuple(int(c * rng.uniform(0.75, 0.95)) for c in leaf)
            kind = rng.rand()
            if kind < 0.3:
                maps._conifer(img, x, y, rng.uniform(16, 24), rng, tuple(int(c * 0.8) for c in tint))
            elif kind < 0.75:
                maps._tree(img, x, y, rng.uniform(16, 24), rng, tint)
            else:
                maps._bush(img, x, y, rng.uniform(9, 14), rng, tint)
    figures = []
    for tower, level, x, above in (("minigun", 3, 110, 1), ("cannon", 4, 250, -1), ("frost", 3, 900, 1),
                                   ("tesla", 5, 1030, -1)):
        sheet = "images/towers/" + tower
        y = road_y(x) - above * 120 + (40 if above < 0 else 0)
        facing = 315 if above > 0 else 45
        figures.append((y, x, _frame(out, sheet, "%s%d_base_still_0001.png" % (tower, level))))
        figures.append((y + 0.1, x, _frame(out, sheet, "%s%d_idle_%d_0001.png" % (tower, level, facing))))
    for k, x in enumerate((330, 420, 520, 610, 700, 790)):
        creep = "creep_flyer" if k == 3 else "creep_fast"
        y = road_y(x) + (k % 2) * 10 - 5 - (60 if k == 3 else 0)
        figures.append((y, x, _frame(out, "images/units/creeps", "%s_walk_0_0001.png" % creep)))
    for y, x, figure in sorted(figures, key=lambda f: f[0]):
        _put(img, figure, x, y, 1.5)
    return _vignette(img, 0.55, 0.45).convert("RGB")


def loading_background(out):
    """Dusk over the field road, with the game's cog above where the
    loading bar sits."""
    road = [(-40, 120), (300, 190), (620, 140), (900, 220), (1180, 180)]
    img, _ = _field(2210, road)
    img = _vignette(img, 0.8, 0.5)
    arr = np.asarray(img.convert("RGB"), np.float32) * np.array([0.6, 0.6, 0.75], np.float32)
    img = Image.fromarray((arr + 0.5).astype(np.uint8), "RGB").convert("RGBA")
    s, ctx = paint.surface(W, H)
    ctx.translate(W / 2, H * 0.4)
    ctx.scale(2.2, 2.2)
    ui.gear_path(ctx, 50, 41, 12)
    ui._glossy(ctx, paint.rgbf(look.rgb("iron")))
    ctx.arc(0, 0, 18, 0, 2 * math.pi)
    ui._fill_stroke(ctx, paint.rgbf(look.rgb("ui_gold")), 4)
    img.alpha_composite(paint.glow(paint.to_image(s), 12, 0.8))
    return img.convert("RGB")


def title():
    """The game's name in gold on a dark rim, beside a cog."""
    w, h = 840, 200
    s, ctx = paint.surface(w, h)
    ctx.save()
    ctx.translate(100, 100)
    ctx.scale(1.6, 1.6)
    ui.gear_path(ctx, 50, 41, 10)
    ui._glossy(ctx, paint.rgbf(look.rgb("iron")))
    ctx.arc(0, 0, 18, 0, 2 * math.pi)
    ui._fill_stroke(ctx, paint.rgbf(look.rgb("ui_gold")), 4)
    ctx.restore()
    size = 104
    while paint.text_path(ctx, "GEARFRONT", size).x_advance > w - 215:
        size -= 2
    ext = paint.text_path(ctx, "GEARFRONT", size)
    x = 200 - ext.x_bearing
    y = 100 - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path("GEARFRONT")
    ctx.set_source_rgb(*paint.rgbf(look.OUTLINE_RGB))
    ctx.set_line_width(14)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    grad = cairo.LinearGradient(0, y - ext.height, 0, y)
    grad.add_color_stop_rgb(0, *ui._lighter(paint.rgbf(look.rgb("ui_gold")), 0.55))
    grad.add_color_stop_rgb(0.55, *paint.rgbf(look.rgb("ui_gold")))
    grad.add_color_stop_rgb(1, *paint.rgbf(look.rgb("ui_gold_dark")))
    ctx.set_source(grad)
    ctx.fill()
    img = paint.to_image(s)
    shadow = Image.new("RGBA", img.size, look.SHADOW_RGB + (0,))
    shadow.putalpha(img.getchannel("A").point(lambda a: a * 3 // 5))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(5)), (6, 8))
    return Image.alpha_composite(out, img)


def build(out):
    folder = os.path.join(out, "images/maings")
    os.makedirs(folder, exist_ok=True)
    menu_background(out).save(os.path.join(folder, "background.jpg"), quality=88, optimize=True)
    loading_background(out).save(os.path.join(folder, "loading.jpg"), quality=88, optimize=True)
    paint.save(title(), os.path.join(folder, "title.png"))
