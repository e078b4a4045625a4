"""Small painting helpers shared by the effects, interface and map painters:
cairo surfaces to PIL images, soft glows, seeded noise and outlined text.
"""

import math

import cairo
import numpy as np
from PIL import Image, ImageFilter

FONT = "DejaVu Sans"


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return s, cairo.Context(s)


def to_image(s):
    """A cairo ARGB32 surface (premultiplied BGRA) as a straight-alpha PIL image."""
    w, h = s.get_width(), s.get_height()
    s.flush()
    buf = np.ndarray((h, s.get_stride() // 4, 4), np.uint8, s.get_data())[:, :w, :].astype(np.float32)
    a = buf[..., 3:4]
    rgb = np.where(a > 0, buf[..., 2::-1] * 255.0 / np.maximum(a, 1), 0)
    out = np.concatenate([np.clip(rgb + 0.5, 0, 255), a], axis=2).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def from_float(rgb, alpha):
    """Float arrays (h, w, 3) straight colour in [0, 1] and (h, w) alpha."""
    arr = np.dstack([np.clip(rgb, 0, 1) * 255 + 0.5, np.clip(alpha, 0, 1)[..., None] * 255 + 0.5])
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def rgbf(rgb):
    return tuple(v / 255.0 for v in rgb)


def radial(w, h, cx, cy, rx, ry=None):
    """Distance field, 0 at (cx, cy) and 1 on the ellipse of radii rx, ry."""
    ry = rx if ry is None else ry
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return np.sqrt(((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2)


def value_noise(w, h, cell, seed, octaves=3):
    """Smooth seeded noise in [0, 1], tiling every `w` x `h` pixels."""
    rng = np.random.RandomState(seed)
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = max(1, int(cell / (2 ** o)))
        gw, gh = max(1, w // c), max(1, h // c)
        grid = rng.rand(gh, gw).astype(np.float32)
        y, x = np.mgrid[0:h, 0:w].astype(np.float32)
        fx, fy = x * gw / w, y * gh / h
        x0, y0 = np.floor(fx).astype(int), np.floor(fy).astype(int)
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        x1, y1 = (x0 + 1) % gw, (y0 + 1) % gh
        x0, y0 = x0 % gw, y0 % gh
        top = grid[y0, x0] * (1 - tx) + grid[y0, x1] * tx
        bot = grid[y1, x0] * (1 - tx) + grid[y1, x1] * tx
        total += amp * (top * (1 - ty) + bot * ty)
        norm += amp
        amp *= 0.5
    return total / norm


def glow(img, radius, strength=1.0):
    """Adds a blurred copy of the image under itself: a soft halo."""
    halo = img.filter(ImageFilter.GaussianBlur(radius))
    if strength != 1.0:
        halo.putalpha(halo.getchannel("A").point(lambda a: min(255, int(a * strength))))
    return Image.alpha_composite(halo, img)


def text_path(ctx, text, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def outlined_text(ctx, text, cx, cy, size, fill, outline, width):
    ext = text_path(ctx, text, size)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(text)
    ctx.set_source_rgb(*rgbf(outline))
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgbf(fill))
    ctx.fill()


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def save(img, path):
    """Writes a PNG with no metadata, so the bytes depend on pixels alone."""
    import os
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
