"""Packs frames into a sprite sheet: one PNG of at most 2048x2048 and a
property list (format 2) the engine's sprite-frame cache reads.

Frames are trimmed to the pixels that show; each keeps its untrimmed size
and the offset of its trimmed centre (y up, as the engine expects), so a
sprite sits exactly where the untrimmed picture would. Identical trimmed
frames share one rectangle. Shelves of frames sorted by height are tried at
several sheet widths and the smallest sheet wins.

Usage: pack.py <sheet path without extension> <frames dir>...
"""

import hashlib
import os
import sys

from PIL import Image

MAX_SIDE = 2048
PAD = 2


class PackError(Exception):
    pass


def trim(name, img):
    box = img.getchannel("A").getbbox()
    if box is None:
        raise PackError("%s: the frame is empty" % name)
    return box, img.crop(box)


def _shelves(sizes, width):
    """Places (w, h) sizes on shelves; returns positions and the height used."""
    x = y = shelf_h = 0
    spots = []
    for w, h in sizes:
        if w + PAD > width:
            return None, None
        if x + w + PAD > width:
            y += shelf_h
            x = shelf_h = 0
        spots.append((x + PAD // 2, y + PAD // 2))
        x += w + PAD
        shelf_h = max(shelf_h, h + PAD)
    return spots, y + shelf_h


def layout(sizes):
    """Returns (width, height, positions) of the smallest fitting sheet."""
    best = None
    for width in (128, 256, 384, 512, 768, 1024, 1536, 2048):
        spots, height = _shelves(sizes, width)
        if spots is None:
            continue
        height = (height + 3) // 4 * 4
        if height > MAX_SIDE:
            continue
        if best is None or width * height < best[0] * best[1]:
            best = (width, height, spots)
    if best is None:
        raise PackError("the frames do not fit in %dx%d" % (MAX_SIDE, MAX_SIDE))
    return best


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


def pack(sheet, named_images):
    """Writes `<sheet>.png` and `<sheet>.plist` from (name, RGBA image) pairs."""
    names = [n for n, _ in named_images]
    if len(set(names)) != len(names):
        dup = sorted({n for n in names if names.count(n) > 1})
        raise PackError("%s: frame names given twice: %s" % (sheet, ", ".join(dup)))
    unique = {}
    entries = []
    for name, img in named_images:
        box, cut = trim(name, img.convert("RGBA"))
        key = hashlib.sha1(cut.tobytes() + repr(cut.size).encode()).hexdigest()
        unique.setdefault(key, cut)
        entries.append((name, key, box, img.size))
    keys = sorted(unique, key=lambda k: (-unique[k].size[1], -unique[k].size[0], k))
    try:
        width, height, spots = layout([unique[k].size for k in keys])
    except PackError as e:
        raise PackError("%s: %s" % (sheet, e))
    where = dict(zip(keys, spots))
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for k in keys:
        canvas.paste(unique[k], where[k])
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
