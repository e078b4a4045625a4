"""Packs frames into a sprite sheet: one PNG of at most 2048x2048 and a
property list (format 2) the engine's sprite-frame cache reads.

Frames are trimmed to a box: the one a rendered frame brings (worked out
from its geometry, so render noise cannot change it), or else the pixels
that show. Each keeps its untrimmed size and the offset of its trimmed
centre (y up, as the engine expects), so a sprite sits exactly where the
untrimmed picture would. Identical trimmed frames share one rectangle.
Frames are placed by size, then name: only the boxes, the names and which
frames are identical decide where frames go, never a pixel's exact value.
Sheet sizes are tried from the smallest up and the first that holds every
frame wins.

Whole pictures (`whole`: the pictures the game also ships as files, on a
shared page or beside a unit sheet's frames) are not trimmed, and each edge is copied once into the
frame's padding: a sprite of the frame then samples the same texels at its
border as one of the file would with its texture clamped to the edge, also
when it is scaled (a 1x1 square stretched into a bar).

Usage: pack.py <sheet path without extension> <frames dir>...
"""

import hashlib
import os
import sys

from PIL import Image

MAX_SIDE = 2048
PAD = 2
# Outside a frame's given box, pixels at most this opaque are the faint end
# of a soft shadow and are dropped; a stronger one means the box is wrong.
STRAY_ALPHA = 32


class PackError(Exception):
    pass


def trim(name, img, box=None):
    alpha = img.getchannel("A")
    if box is None:
        box = alpha.getbbox()
    else:
        outside = alpha.copy()
        outside.paste(0, box)
        stray = outside.point(lambda a: 255 if a > STRAY_ALPHA else 0).getbbox()
        if stray:
            raise PackError("%s: the picture shows outside its box %s, within %s" % (name, box, stray))
        if alpha.crop(box).getbbox() is None:
            box = None
    if box is None:
        raise PackError("%s: the frame is empty" % name)
    return box, img.crop(box)


class _MaxRects:
    """Free-rectangle packing (best short side fit): tight for the mixed
    frame sizes of a unit sheet."""

    def __init__(self, width, height):
        self.free = [(0, 0, width, height)]

    def insert(self, w, h):
        best, best_key = None, None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                key = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best_key is None or key < best_key:
                    best, best_key = (fx, fy), key
        if best is None:
            return None
        self._split(best[0], best[1], w, h)
        return best

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop rectangles that lie inside another.
        out = sorted(set(out))
        self.free = [r for i, r in enumerate(out)
                     if not any(j != i and _inside(r, o) for j, o in enumerate(out))]


def _inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def _place(sizes, width, height):
    bins = _MaxRects(width, height)
    spots = []
    for w, h in sizes:
        spot = bins.insert(w + PAD, h + PAD)
        if spot is None:
            return None
        spots.append((spot[0] + PAD // 2, spot[1] + PAD // 2))
    return spots


def layout(sizes):
    """Returns (width, height, positions) of the smallest sheet that fits;
    sizes must come sorted from large to small."""
    area = sum((w + PAD) * (h + PAD) for w, h in sizes)
    # Widths are powers of two; heights step by 128 (the GL driver takes
    # sizes that are not powers of two) in any proportion to the width, so
    # little of a sheet stays empty.
    widths = [s for s in (128, 256, 512, 1024, 2048) if s <= MAX_SIDE]
    heights = range(128, MAX_SIDE + 1, 128)
    for width, height in sorted(((w, h) for w in widths for h in heights),
                                key=lambda s: (s[0] * s[1], abs(s[0] - s[1]), s[0])):
        if width * height < area:
            continue
        spots = _place(sizes, width, height)
        if spots is not None:
            return width, height, spots
    raise PackError("the frames do not fit in %dx%d" % (MAX_SIDE, MAX_SIDE))


def _fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def plist_text(frames, texture_name, size):
    """frames: list of (name, (x, y, w, h), (ox, oy), (sw, sh), (tx, ty))."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for name, (x, y, w, h), (ox, oy), (sw, sh), (tx, ty) in frames:
        out += ["    <key>%s</key>" % name, "    <dict>",
                "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                "      <key>offset</key><string>{%s,%s}</string>" % (_fmt(ox), _fmt(oy)),
                "      <key>rotated</key><false/>",
                "      <key>sourceColorRect</key><string>{{%d,%d},{%d,%d}}</string>" % (tx, ty, w, h),
                "      <key>sourceSize</key><string>{%d,%d}</string>" % (sw, sh),
                "    </dict>"]
    out += ["  </dict>", "  <key>metadata</key>", "  <dict>",
            "    <key>format</key><integer>2</integer>",
            "    <key>size</key><string>{%d,%d}</string>" % size,
            "    <key>textureFileName</key><string>%s</string>" % texture_name,
            "  </dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


def _extrude(canvas, cut, x, y):
    """Copies the frame's outer rows and columns, corners included, into the
    one pixel of padding round it."""
    w, h = cut.size
    edges = ((0, 0, w, 1, x, y - 1), (0, h - 1, w, h, x, y + h), (0, 0, 1, h, x - 1, y), (w - 1, 0, w, h, x + w, y))
    for left, top, right, bottom, to_x, to_y in edges:
        canvas.paste(cut.crop((left, top, right, bottom)), (to_x, to_y))
    for corner_x, corner_y, to_x, to_y in ((0, 0, x - 1, y - 1), (w - 1, 0, x + w, y - 1),
                                           (0, h - 1, x - 1, y + h), (w - 1, h - 1, x + w, y + h)):
        canvas.putpixel((to_x, to_y), cut.getpixel((corner_x, corner_y)))


def pack(sheet, named_images, boxes=None, whole=()):
    """Writes `<sheet>.png` and `<sheet>.plist` from (name, RGBA image)
    pairs; `boxes` maps names to the (left, top, right, bottom) box to trim
    to, and frames it does not name are trimmed to their pixels. Frames
    `whole` names (every frame when it is True) are not trimmed and their
    edges are extruded."""
    boxes = boxes or {}
    names = [n for n, _ in named_images]
    if len(set(names)) != len(names):
        dup = sorted({n for n in names if names.count(n) > 1})
        raise PackError("%s: frame names given twice: %s" % (sheet, ", ".join(dup)))
    unique = {}
    first_name = {}
    entries = []
    extruded = set()
    for name, img in sorted(named_images, key=lambda item: item[0]):
        kept_whole = whole is True or name in whole
        if kept_whole:
            img = img.convert("RGBA")
            box, cut = (0, 0) + img.size, img
        else:
            box, cut = trim(name, img.convert("RGBA"), boxes.get(name))
        key = hashlib.sha1(cut.tobytes() + repr(cut.size).encode()).hexdigest()
        unique.setdefault(key, cut)
        first_name.setdefault(key, name)
        if kept_whole:
            extruded.add(key)
        entries.append((name, key, box, img.size))
    keys = sorted(unique, key=lambda k: (-max(unique[k].size), -min(unique[k].size), first_name[k]))
    try:
        width, height, spots = layout([unique[k].size for k in keys])
    except PackError as e:
        raise PackError("%s: %s" % (sheet, e))
    where = dict(zip(keys, spots))
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for k in keys:
        canvas.paste(unique[k], where[k])
        if k in extruded:
            _extrude(canvas, unique[k], *where[k])
    frames = []
    for name, key, (l, t, r, b), (sw, sh) in sorted(entries):
        w, h = r - l, b - t
        x, y = where[key]
        ox = (l + w / 2.0) - sw / 2.0
        oy = sh / 2.0 - (t + h / 2.0)
        frames.append((name, (x, y, w, h), (ox, oy), (sw, sh), (l, t)))
    os.makedirs(os.path.dirname(sheet) or ".", exist_ok=True)
    canvas.save(sheet + ".png", optimize=True)
    with open(sheet + ".plist", "w", encoding="utf-8", newline="\n") as f:
        f.write(plist_text(frames, os.path.basename(sheet) + ".png", (width, height)))


def frames_in(dirs):
    out = []
    for d in dirs:
        for name in sorted(os.listdir(d)):
            if name.endswith(".png"):
                out.append((name, Image.open(os.path.join(d, name))))
    return out


def main():
    try:
        pack(sys.argv[1], frames_in(sys.argv[2:]))
    except PackError as e:
        sys.exit("pack: %s" % e)


if __name__ == "__main__":
    main()
