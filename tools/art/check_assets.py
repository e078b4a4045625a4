"""Checks the committed pictures under assets/ without the art tools.

Every sheet must parse, name its texture, stay within 2048x2048 and keep each
frame inside its texture and its untrimmed size; no frame name may appear in
two sheets (the sprite-frame cache keeps only the first); every unit of the
catalogue must have every facing and frame of its scheme and every picture
the game asks for by name must exist; no picture may be empty, and cut-out
pictures must not be fully opaque; every frame of a shared page (under
images/pages) is the picture file it is named by, pixel for pixel. With `--contact-sheet FILE` it also draws
one picture of the whole set for a person to look at.

Usage: check_assets.py <assets dir> [--contact-sheet FILE]
Needs Debian's python3-pil, which the project's main package list installs.
"""

import argparse
import os
import plistlib
import re
import sys

from PIL import Image, ImageFilter, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402

MAX_SIDE = 2048
# Least CIELAB difference between a figure's body and a battle map's ground:
# below it a unit melts into the meadow.
MIN_CONTRAST = 25.0
# The ink outline round a figure is this wide at most; the body is what lies
# further inside.
OUTLINE_PX = 3
# Actions whose pictures are the figure lit by its own shot: a muzzle flash
# is meant to stand out, and over the gun it would be judged as the body.
LIT_ACTIONS = ("fire",)
# A tower's top level stands at least this much taller than its first.
TOWER_GROWTH = 1.2
# Cast shadows are at most this opaque; anything more is the figure itself.
SHADOW_ALPHA = 150
# Pictures that are meant to cover their whole rectangle.
OPAQUE_OK = {"images/square.png"}
NUM = r"(-?[0-9.]+)"


def lab(rgb):
    """sRGB 0..255 to CIELAB (D65 white)."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(float(c)) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = (f(v / w) for v, w in zip(xyz, (0.95047, 1.0, 1.08883)))
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e(a, b):
    return sum((p - q) ** 2 for p, q in zip(lab(a), lab(b))) ** 0.5


def body_colour(picture):
    """Mean colour of a cut-out figure inside its outline, without its
    shadow or soft edge; None when nothing opaque is left."""
    solid = picture.getchannel("A").point(lambda a: 255 if a > 250 else 0)
    inside = solid.filter(ImageFilter.MinFilter(2 * OUTLINE_PX + 1))
    for mask in (inside, solid):
        if mask.getbbox():
            return tuple(ImageStat.Stat(picture.convert("RGB"), mask).mean)
    return None


def parse_rect(text):
    m = re.fullmatch(r"\{\{%s,%s\},\{%s,%s\}\}" % (NUM, NUM, NUM, NUM), text.replace(" ", ""))
    return tuple(float(v) for v in m.groups()) if m else None


def parse_pair(text):
    m = re.fullmatch(r"\{%s,%s\}" % (NUM, NUM), text.replace(" ", ""))
    return tuple(float(v) for v in m.groups()) if m else None


class Checker:
    def __init__(self, root):
        self.root = root
        self.errors = []
        self.sheets = {}

    def fail(self, path, what):
        self.errors.append("%s: %s" % (os.path.relpath(path, self.root), what))

    def check_sheet(self, path):
        try:
            with open(path, "rb") as f:
                data = plistlib.load(f)
        except Exception as e:  # plistlib raises several kinds on bad input
            self.fail(path, "does not parse as a property list (%s)" % e)
            return
        meta = data.get("metadata", {})
        if meta.get("format") not in (2, 3):
            self.fail(path, "metadata format is %r, not 2 or 3" % meta.get("format"))
            return
        texture = os.path.join(os.path.dirname(path), meta.get("textureFileName", ""))
        if not meta.get("textureFileName") or not os.path.isfile(texture):
            self.fail(path, "texture %r is missing" % meta.get("textureFileName"))
            return
        img = Image.open(texture)
        tw, th = img.size
        if tw > MAX_SIDE or th > MAX_SIDE:
            self.fail(texture, "is %dx%d, larger than %dx%d" % (tw, th, MAX_SIDE, MAX_SIDE))
        alpha = img.convert("RGBA").getchannel("A")
        frames = data.get("frames", {})
        if not frames:
            self.fail(path, "has no frames")
        for name, fr in frames.items():
            rect = parse_rect(fr.get("frame", ""))
            size = parse_pair(fr.get("sourceSize", ""))
            offset = parse_pair(fr.get("offset", ""))
            if rect is None or size is None or offset is None:
                self.fail(path, "frame %s lacks a readable frame, offset or sourceSize" % name)
                continue
            x, y, w, h = rect
            if fr.get("rotated"):
                w, h = h, w
            if x < 0 or y < 0 or x + w > tw or y + h > th or w <= 0 or h <= 0:
                self.fail(path, "frame %s {%g,%g,%g,%g} lies outside its %dx%d texture" % (name, x, y, w, h, tw, th))
                continue
            sw, sh = size
            ox, oy = offset
            if w > sw or h > sh or abs(ox) * 2 > sw - w + 1e-3 or abs(oy) * 2 > sh - h + 1e-3:
                self.fail(path, "frame %s does not fit its untrimmed size %gx%g at offset {%g,%g}"
                          % (name, sw, sh, ox, oy))
            if alpha.crop((int(x), int(y), int(x + w), int(y + h))).getbbox() is None:
                self.fail(path, "frame %s is empty" % name)
        rel = os.path.relpath(path, self.root)[:-len(".plist")]
        self.sheets[rel] = (path, set(frames), texture)

    def check_unique_names(self):
        seen = {}
        for sheet, (path, names, _) in sorted(self.sheets.items()):
            for n in sorted(names):
                if n in seen:
                    self.fail(path, "frame %s is also in %s" % (n, seen[n]))
                else:
                    seen[n] = sheet

    def check_catalogue(self):
        units = catalogue.units()
        for unit, entry in units.items():
            sheet = self.sheets.get(entry["sheet"])
            if sheet is None:
                self.errors.append("%s.plist: missing (unit %s)" % (entry["sheet"], unit))
                continue
            missing = [n for n in catalogue.frame_names(unit, entry) if n not in sheet[1]]
            if missing:
                self.fail(sheet[0], "unit %s lacks %d frames, first %s" % (unit, len(missing), missing[0]))
        for name, frames in catalogue.NAMED_FRAMES.items():
            sheet = self.sheets.get(name)
            if sheet is None:
                self.errors.append("%s.plist: missing" % name)
                continue
            missing = [n for n in frames if n not in sheet[1]]
            if missing:
                self.fail(sheet[0], "lacks the frames %s" % ", ".join(missing))
        for name in catalogue.named_files():
            if not os.path.isfile(os.path.join(self.root, name)):
                self.errors.append("%s: missing" % name)

    def check_contrast(self):
        """Every frame of every unit and tower, but those lit by a shot,
        against the mean ground of every battle map: each one can stand or
        walk on any of them."""
        grounds = []
        for i in (1, 2, 3):
            path = os.path.join(self.root, "images/maps/map%d.jpg" % i)
            if os.path.isfile(path):
                grounds.append(("map%d" % i, ImageStat.Stat(Image.open(path).convert("RGB")).mean))
        for sheet, drawn in sorted(catalogue.sheets().items()):
            if sheet not in self.sheets:
                continue
            path, names, texture = self.sheets[sheet]
            with open(path, "rb") as f:
                frames = plistlib.load(f)["frames"]
            tex = Image.open(texture).convert("RGBA")
            worst = {}
            for name in sorted(names):
                unit = max((u for u in drawn if name.startswith(u + "_")), key=len, default=name)
                if name[len(unit) + 1:].split("_")[0] in LIT_ACTIONS:
                    continue
                x, y, w, h = (int(v) for v in parse_rect(frames[name]["frame"]))
                if frames[name].get("rotated"):
                    w, h = h, w
                body = body_colour(tex.crop((x, y, x + w, y + h)))
                if body is None:
                    continue
                for map_name, ground in grounds:
                    d = delta_e(body, ground)
                    if d < MIN_CONTRAST and d < worst.get((unit, map_name), (1e9,))[0]:
                        worst[(unit, map_name)] = (d, name)
            for (unit, map_name), (d, name) in sorted(worst.items()):
                self.fail(path, "%s is too close to the ground of %s: contrast %.1f < %g (frame %s)"
                          % (unit, map_name, d, MIN_CONTRAST, name))

    def tower_height(self, tower, level, cache):
        """Height in pixels of a tower level standing on its base, facing
        the viewer, without its shadow."""
        sheet = os.path.join(self.root, "images/towers/%s.plist" % tower)
        unit = "%s%d" % (tower, level)
        picture = frame_image(sheet, catalogue.frame_name(unit + "_base", "still", None, 1), cache)
        picture.alpha_composite(frame_image(sheet, catalogue.frame_name(unit, "idle", 90, 1), cache))
        box = picture.getchannel("A").point(lambda a: 255 if a > SHADOW_ALPHA else 0).getbbox()
        return box[3] - box[1] if box else 0

    def check_tower_growth(self):
        cache = {}
        for tower in catalogue.TOWERS:
            if "images/towers/" + tower not in self.sheets:
                continue
            first, last = self.tower_height(tower, 1, cache), self.tower_height(tower, catalogue.TOWER_LEVELS, cache)
            if last < first * TOWER_GROWTH:
                self.errors.append("images/towers/%s.plist: level %d stands %d pixels tall, level 1 %d: "
                                   "less than %g times" % (tower, catalogue.TOWER_LEVELS, last, first, TOWER_GROWTH))

    def check_pages(self):
        """A shared page stands in for the files its frames are named by:
        each frame must be its file, untrimmed and unchanged."""
        for sheet, (path, names, texture) in sorted(self.sheets.items()):
            if not sheet.startswith("images/pages/"):
                continue
            with open(path, "rb") as f:
                frames = plistlib.load(f)["frames"]
            page = Image.open(texture).convert("RGBA")
            for name in sorted(names):
                file = os.path.join(self.root, name)
                if not os.path.isfile(file):
                    self.fail(path, "frame %s names no picture file" % name)
                    continue
                x, y, w, h = (int(v) for v in parse_rect(frames[name]["frame"]))
                picture = Image.open(file).convert("RGBA")
                if frames[name].get("rotated") or picture.size != (w, h) \
                        or page.crop((x, y, x + w, y + h)).tobytes() != picture.tobytes():
                    self.fail(path, "frame %s differs from its file" % name)

    def check_pictures(self, textures):
        # Sprite sheets live under images/; other property lists (texts) are not sheets.
        for base, _, names in os.walk(os.path.join(self.root, "images")):
            for n in sorted(names):
                path = os.path.join(base, n)
                rel = os.path.relpath(path, self.root)
                if not n.endswith((".png", ".jpg")):
                    continue
                try:
                    img = Image.open(path)
                    img.load()
                except Exception as e:  # PIL raises several kinds on bad input
                    self.fail(path, "does not decode (%s)" % e)
                    continue
                if n.endswith(".jpg") or path in textures:
                    continue
                rgba = img.convert("RGBA")
                lo, hi = rgba.getchannel("A").getextrema()
                if hi == 0:
                    self.fail(path, "is empty (fully transparent)")
                elif lo == 255 and rel not in OPAQUE_OK:
                    self.fail(path, "is fully opaque, yet it should be cut out")
        square = os.path.join(self.root, "images/square.png")
        if os.path.isfile(square):
            img = Image.open(square).convert("RGBA")
            if img.size != (1, 1) or img.getpixel((0, 0)) != (255, 255, 255, 255):
                self.fail(square, "must be exactly one white opaque pixel")
        for i in (1, 2, 3):
            path = os.path.join(self.root, "images/maps/map%d.jpg" % i)
            if os.path.isfile(path) and Image.open(path).size != (1024, 768):
                self.fail(path, "is %dx%d, not the 1024x768 map size" % Image.open(path).size)

    def run(self):
        if not os.path.isdir(self.root):
            return ["%s: no such folder" % self.root]
        # Sprite sheets live under images/; other property lists (texts) are not sheets.
        for base, _, names in os.walk(os.path.join(self.root, "images")):
            for n in sorted(names):
                if n.endswith(".plist"):
                    self.check_sheet(os.path.join(base, n))
        self.check_unique_names()
        self.check_catalogue()
        self.check_pages()
        self.check_pictures({t for _, _, t in self.sheets.values()})
        self.check_contrast()
        if not self.errors:
            self.check_tower_growth()
        return self.errors


def frame_image(sheet_path, name, cache):
    if sheet_path not in cache:
        with open(sheet_path, "rb") as f:
            data = plistlib.load(f)
        tex = Image.open(os.path.join(os.path.dirname(sheet_path), data["metadata"]["textureFileName"]))
        cache[sheet_path] = (data["frames"], tex.convert("RGBA"))
    frames, tex = cache[sheet_path]
    fr = frames[name]
    x, y, w, h = (int(v) for v in parse_rect(fr["frame"]))
    sw, sh = (int(v) for v in parse_pair(fr["sourceSize"]))
    ox, oy = parse_pair(fr["offset"])
    out = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    out.alpha_composite(tex.crop((x, y, x + w, y + h)),
                        (int(round(sw / 2 + ox - w / 2)), int(round(sh / 2 - oy - h / 2))))
    return out


def contact_sheet(root, path):
    """Units in every facing, towers on their bases by level, effects, the
    UI kit and the maps."""
    cell = 112
    rows = []
    cache = {}
    units = catalogue.units()
    for unit, entry in units.items():
        if unit.endswith("_base"):
            continue
        sheet = os.path.join(root, entry["sheet"] + ".plist")
        under = None
        if unit + "_base" in units:
            under = frame_image(sheet, catalogue.frame_name(unit + "_base", "still", None, 1), cache)
        facings = entry["facings"] or (None,)
        actions = list(entry["actions"].items())
        # The first action in every facing, then each other action's first
        # and last frame facing the viewer.
        front = 90 if entry["facings"] else None
        names = [catalogue.frame_name(unit, actions[0][0], f, 1) for f in facings]
        names += [catalogue.frame_name(unit, a, front, k) for a, n in actions[1:] for k in sorted({1, n})]
        row = [frame_image(sheet, n, cache) for n in names]
        if under is not None:
            row = [Image.alpha_composite(under, img) for img in row]
        rows.append(row)
    for sheet, names in catalogue.NAMED_FRAMES.items():
        rows.append([frame_image(os.path.join(root, sheet + ".plist"), n, cache) for n in names[:12]])
    ui = []
    for name in catalogue.named_files():
        if name.endswith(".png") and "active_slot_" not in name:
            ui.append(Image.open(os.path.join(root, name)).convert("RGBA"))
    for i in range(0, len(ui), 14):
        rows.append(ui[i:i + 14])
    width = cell * max(len(r) for r in rows)
    maps = [Image.open(os.path.join(root, "images/maps/map%d.jpg" % i)).convert("RGBA").resize((512, 384))
            for i in (1, 2, 3)]
    world = Image.open(os.path.join(root, "images/map/worldmap.jpg")).convert("RGBA").resize((512, 384))
    height = cell * len(rows) + 384 + 8
    out = Image.new("RGBA", (max(width, 2048), height), (86, 128, 58, 255))
    for r, row in enumerate(rows):
        # Crop a row to what its pictures cover, so small figures read.
        boxes = [img.getchannel("A").getbbox() for img in row]
        if all(b is not None for b in boxes) and len({img.size for img in row}) == 1:
            box = (min(b[0] for b in boxes), min(b[1] for b in boxes),
                   max(b[2] for b in boxes), max(b[3] for b in boxes))
            row = [img.crop(box) for img in row]
        for c, img in enumerate(row):
            img = img.copy()
            img.thumbnail((cell, cell))
            out.alpha_composite(img, (c * cell + (cell - img.size[0]) // 2, r * cell + (cell - img.size[1]) // 2))
    for i, m in enumerate(maps + [world]):
        out.alpha_composite(m, (i * 512, cell * len(rows) + 8))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    out.convert("RGB").save(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("assets")
    ap.add_argument("--contact-sheet")
    args = ap.parse_args()
    errors = Checker(args.assets).run()
    for e in errors:
        print("assets: %s" % e)
    if errors:
        sys.exit(1)
    if args.contact_sheet:
        contact_sheet(args.assets, args.contact_sheet)
    print("assets: all pictures check out")


if __name__ == "__main__":
    main()
