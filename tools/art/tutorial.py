"""The tutorial windows' own picture: the pointer that shows the player where
to tap, drawn in the interface kit's style (dark rim, gold bevel, glossy
face lit from above). Windows are otherwise made of the kit's panels and
buttons.
"""

import os

import cairo

import paint
import ui


def _arrow_path(ctx, w, h, inset):
    """A fat arrow pointing down with its tip on the bottom edge, `inset`
    pixels inside the outline."""
    shaft = w * 0.22
    head = h * 0.45
    i = inset
    ctx.move_to(w / 2 - shaft + i, i)
    ctx.line_to(w / 2 + shaft - i, i)
    ctx.line_to(w / 2 + shaft - i, h - head + i * 0.4)
    ctx.line_to(w - i * 1.6, h - head + i * 0.4)
    ctx.line_to(w / 2, h - i * 1.8)
    ctx.line_to(i * 1.6, h - head + i * 0.4)
    ctx.line_to(w / 2 - shaft + i, h - head + i * 0.4)
    ctx.close_path()


def pointer():
    """A downward arrow, 64 x 96, its tip at the middle of the bottom edge
    (the window sets its anchor there)."""
    w, h = 64, 96
    s, ctx = paint.surface(w, h)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    _arrow_path(ctx, w, h, 1.5)
    ctx.set_source_rgb(*paint.rgbf(ui.RIM))
    ctx.fill()
    _arrow_path(ctx, w, h, 4.5)
    ui._gold(ctx, 0, h)
    ctx.fill()
    _arrow_path(ctx, w, h, 9)
    ui._gloss_fill(ctx, 0, h, ui._c("ui_red"))
    ctx.fill()
    # The sheen on the shaft, as on the kit's buttons.
    paint.rounded_rect(ctx, w / 2 - w * 0.22 + 12, 12, w * 0.44 - 24, h * 0.38, 4)
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.fill()
    return paint.to_image(s)


def build(out):
    paint.save(pointer(), os.path.join(out, "images/ui/tutorial_pointer.png"))
