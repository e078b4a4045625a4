"""Joins the two Blender passes of each frame into the picture the game shows.

The shadow pass gives how much sun each ground pixel lost; it becomes a soft
shadow of the palette's shadow colour. The object pass is flattened towards
a few painted tones and inked: an outline of the maps' ink, two pixels on
the lit upper left and three on the shadow side, where it is darker, so a
figure looks painted with the map it stands on. Order, bottom to top:
shadow, outline, object.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageFilter

import look

# Ink widths in pixels: on the sun's side and on the side away from it.
OUTLINE_LIT_PX = 2
OUTLINE_SHADE_PX = 3
# How far the object's tones are pulled to a few flat steps, and how many.
FLATTEN = 0.55
TONE_STEPS = 4


def _touches_border(alpha):
    w, h = alpha.size
    edges = (alpha.crop((0, 0, w, 1)), alpha.crop((0, h - 1, w, h)),
             alpha.crop((0, 0, 1, h)), alpha.crop((w - 1, 0, w, h)))
    return any(e.getextrema()[1] > 8 for e in edges)


def _shift(a, dx, dy):
    """The array moved by dx, dy pixels, zeros coming in."""
    out = np.zeros_like(a)
    h, w = a.shape
    out[max(0, dy):h + min(0, dy), max(0, dx):w + min(0, dx)] = \
        a[max(0, -dy):h - max(0, dy), max(0, -dx):w - max(0, dx)]
    return out


def _grow(alpha, px):
    """Alpha grown by a round brush of radius px."""
    out = alpha.copy()
    for dy in range(-px, px + 1):
        for dx in range(-px, px + 1):
            if dx * dx + dy * dy <= px * px + px * 0.5:
                np.maximum(out, _shift(alpha, dx, dy), out=out)
    return out


def ink(alpha):
    """Outline alpha and how much of each outline pixel lies on the shadow
    side (0 lit, 1 shade), from the object's alpha in [0, 1]."""
    lit = _grow(alpha, OUTLINE_LIT_PX)
    # The sun comes from the upper left: the shade side is down and right.
    extra = OUTLINE_SHADE_PX - OUTLINE_LIT_PX
    shade = _grow(_shift(alpha, extra, extra), OUTLINE_LIT_PX)
    ring = np.maximum(lit, shade)
    side = np.clip(_shift(alpha, 2, 2) - _shift(alpha, -2, -2), 0, 1)
    side = np.maximum(side, shade - lit)
    return ring, np.clip(side, 0, 1)


def flatten(rgb, alpha):
    """Pulls the rendered tones towards a few flat steps, as a painter
    would lay them, keeping each part's colour."""
    lum = rgb @ np.array([0.299, 0.587, 0.114], np.float32)
    smooth = np.asarray(Image.fromarray((lum * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(1.2)),
                        np.float32) / 255.0
    x = smooth * TONE_STEPS
    frac = x - np.floor(x)
    step = (np.floor(x) + np.clip((frac - 0.35) / 0.3, 0, 1)) / TONE_STEPS
    target = lum + (step - smooth) * FLATTEN
    scale = np.where(lum > 1e-3, target / np.maximum(lum, 1e-3), 1.0)
    out = rgb * scale[..., None]
    grey = (out @ np.array([0.299, 0.587, 0.114], np.float32))[..., None]
    out = grey + (out - grey) * 1.12
    return np.where(alpha[..., None] > 0, np.clip(out, 0, 1), rgb)


def compose(obj_path, shd_path=None):
    """Raises ValueError when the object or its shadow runs off the frame:
    a cut-off picture must fail the build, not reach the game."""
    obj = Image.open(obj_path).convert("RGBA")
    size = obj.size
    if _touches_border(obj.getchannel("A")):
        raise ValueError("%s: the object touches the frame's edge" % obj_path)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    if shd_path and os.path.exists(shd_path):
        # Lone bright samples and the faint sky occlusion far from the object
        # are noise: drop them, or trimming would keep whole frames.
        floor = 20
        raw = Image.open(shd_path).convert("RGBA").getchannel("A").filter(ImageFilter.MedianFilter(5))
        shd_alpha = raw.point(
            lambda a: 0 if a <= floor else int((a - floor) * 255 / (255 - floor) * look.SHADOW_OPACITY + 0.5))
        if _touches_border(shd_alpha):
            raise ValueError("%s: the shadow touches the frame's edge" % shd_path)
        shadow = Image.new("RGBA", size, look.SHADOW_RGB + (0,))
        shadow.putalpha(shd_alpha)
        out = Image.alpha_composite(out, shadow)
    px = np.asarray(obj, np.float32) / 255.0
    alpha = px[..., 3]
    # Only solid parts are inked: a see-through flash or puff of smoke has no edge.
    ring, side = ink(np.clip((alpha - 0.5) * 2.0, 0, 1))
    lit_ink = np.array(look.INK_LIT_RGB, np.float32) / 255.0
    shade_ink = np.array(look.OUTLINE_RGB, np.float32) / 255.0
    ink_rgb = lit_ink + (shade_ink - lit_ink) * side[..., None]
    outline = np.dstack([ink_rgb, ring]) * 255.0 + 0.5
    out = Image.alpha_composite(out, Image.fromarray(outline.astype(np.uint8), "RGBA"))
    body = np.dstack([flatten(px[..., :3], alpha), alpha]) * 255.0 + 0.5
    return Image.alpha_composite(out, Image.fromarray(body.astype(np.uint8), "RGBA"))


def main():
    src, dst = sys.argv[1], sys.argv[2]
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        if not name.endswith(".obj.png"):
            continue
        stem = name[:-len(".obj.png")]
        pic = compose(os.path.join(src, name), os.path.join(src, stem + ".shd.png"))
        pic.save(os.path.join(dst, stem + ".png"), optimize=False)


if __name__ == "__main__":
    main()
