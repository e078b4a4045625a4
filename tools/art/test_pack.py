"""Round trip of the sheet packer: frames packed into a sheet and rebuilt
from the property list the way the sprite-frame cache places them (trimmed
rectangle at the untrimmed centre plus the offset, y up) must give back the
original pictures, pixel for pixel. Frames trimmed to a given box keep
that rectangle and drop faint pixels outside it, and one level of difference
in one frame moves no other frame. Also: an empty frame and a name given
twice are refused, a picture showing well outside its box is refused, and
frames that cannot fit 2048x2048 fail with the sheet's name. Whole frames
(a shared page) keep their transparent margins, and the ring of texels round
each is its own edge, so a stretched sprite samples nothing of its
neighbours; a page frame changed from its file fails the assets check. Run by ctest
with a scratch folder inside the build tree.

Usage: test_pack.py <scratch dir>
"""

import os
import plistlib
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_assets  # noqa: E402
import pack  # noqa: E402


def blob(size, box, colour):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    img.paste(Image.new("RGBA", (box[2] - box[0], box[3] - box[1]), colour), box[:2])
    return img


def expect_error(what, fn, needle):
    try:
        fn()
    except pack.PackError as e:
        if needle not in str(e):
            sys.exit("test_pack: %s: the message %r does not name %r" % (what, str(e), needle))
        return
    sys.exit("test_pack: %s was accepted" % what)


def rects(sheet):
    with open(sheet + ".plist", "rb") as f:
        return {name: fr["frame"] for name, fr in plistlib.load(f)["frames"].items()}


def check_stable_layout(scratch):
    """Two builds whose frames differ by one level: with boxes, a faint edge
    pixel appears in one frame and a colour changes in another; without,
    a colour changes among frames of one size. Every frame keeps its place."""
    frames = [("walk_%04d.png" % i, blob((48, 48), (10, 12, 30 + i % 3, 40), (200, 100, 50 + i, 255)))
              for i in range(1, 13)]
    recoloured = [(n, img.copy()) for n, img in frames]
    recoloured[7][1].putpixel((20, 20), (200, 100, 59, 255))
    edged = [(n, img.copy()) for n, img in recoloured]
    edged[4][1].putpixel((7, 9), (200, 100, 50, 1))
    boxes = {name: (6, 8, 40, 44) for name, _ in frames}
    for label, changed, box_of in (("boxed", edged, boxes), ("trimmed", recoloured, None)):
        a, b = os.path.join(scratch, label + "_a"), os.path.join(scratch, label + "_b")
        pack.pack(a, frames, box_of)
        pack.pack(b, changed, box_of)
        ra, rb = rects(a), rects(b)
        moved = sorted(n for n in ra if ra[n] != rb[n])
        if moved:
            sys.exit("test_pack: %s: one level in one frame moved %s" % (label, ", ".join(moved)))
    size = check_assets.parse_rect(rects(os.path.join(scratch, "boxed_a"))["walk_0001.png"])[2:]
    if size != (34, 36):
        sys.exit("test_pack: a frame is %gx%g, not cut to its 34x36 box" % size)


def check_boxes(scratch):
    """Faint pixels outside a frame's box are dropped; strong ones fail."""
    img = blob((40, 40), (10, 10, 20, 20), (0, 0, 255, 255))
    faint = img.copy()
    faint.putpixel((2, 2), (0, 0, 0, pack.STRAY_ALPHA))
    sheet = os.path.join(scratch, "faint")
    pack.pack(sheet, [("faint.png", faint)], {"faint.png": (8, 8, 22, 22)})
    rebuilt = check_assets.frame_image(sheet + ".plist", "faint.png", {})
    if ImageChops.difference(rebuilt, img).getbbox():
        sys.exit("test_pack: a faint pixel outside the box was not dropped, or the frame moved")
    strong = img.copy()
    strong.putpixel((30, 5), (0, 0, 0, pack.STRAY_ALPHA + 1))
    expect_error("a picture showing outside its box",
                 lambda: pack.pack(os.path.join(scratch, "strong"), [("strong.png", strong)],
                                   {"strong.png": (8, 8, 22, 22)}), "strong.png")
    expect_error("a box with nothing in it",
                 lambda: pack.pack(os.path.join(scratch, "blank"), [("blank.png", img)],
                                   {"blank.png": (0, 0, 8, 8)}), "blank.png")


def check_whole(scratch):
    """A page of whole pictures: untrimmed, each edge copied outward once;
    a frame that differs from its file is caught by the assets check."""
    root = os.path.join(scratch, "pagecheck")
    dot = Image.new("RGBA", (1, 1), (255, 255, 255, 255))
    icon = blob((12, 10), (3, 2, 9, 8), (200, 30, 30, 255))
    icon.putpixel((11, 9), (10, 20, 30, 40))
    files = [("images/square.png", dot), ("images/icon.png", icon)]
    for name, img in files:
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        img.save(os.path.join(root, name))
    sheet = os.path.join(root, "images/pages/page")
    pack.pack(sheet, files, whole=True)
    page = Image.open(sheet + ".png").convert("RGBA")
    for name, img in files:
        x, y, w, h = (int(v) for v in check_assets.parse_rect(rects(sheet)[name]))
        if (w, h) != img.size:
            sys.exit("test_pack: the whole frame %s was trimmed to %dx%d" % (name, w, h))
        ring = page.crop((x - 1, y - 1, x + w + 1, y + h + 1))
        clamped = Image.new("RGBA", (w + 2, h + 2))
        for cy in range(h + 2):
            for cx in range(w + 2):
                clamped.putpixel((cx, cy), img.getpixel((min(max(cx - 1, 0), w - 1), min(max(cy - 1, 0), h - 1))))
        if ImageChops.difference(ring, clamped).getbbox():
            sys.exit("test_pack: the texels round %s are not its own edge" % name)

    def errors():
        checker = check_assets.Checker(root)
        checker.check_sheet(sheet + ".plist")
        checker.check_pages()
        return checker.errors
    if errors():
        sys.exit("test_pack: the page fails the assets check: %s" % errors())
    changed = icon.copy()
    changed.putpixel((5, 5), (200, 30, 31, 255))
    changed.save(os.path.join(root, "images/icon.png"))
    if not any("images/icon.png differs from its file" in e for e in errors()):
        sys.exit("test_pack: a page frame unlike its file passes the assets check: %s" % errors())


def main():
    scratch = sys.argv[1]
    os.makedirs(scratch, exist_ok=True)
    frames = [
        ("top_left.png", blob((64, 48), (2, 3, 20, 11), (255, 0, 0, 255))),
        ("bottom_right.png", blob((64, 48), (40, 30, 63, 48), (0, 255, 0, 200))),
        ("odd_sizes.png", blob((33, 17), (5, 4, 12, 13), (0, 0, 255, 255))),
        ("full.png", blob((10, 10), (0, 0, 10, 10), (9, 9, 9, 255))),
        ("twin.png", blob((64, 48), (40, 30, 63, 48), (0, 255, 0, 200))),
    ]
    sheet = os.path.join(scratch, "roundtrip")
    pack.pack(sheet, frames)
    cache = {}
    for name, original in frames:
        rebuilt = check_assets.frame_image(sheet + ".plist", name, cache)
        if rebuilt.size != original.size or ImageChops.difference(rebuilt, original).getbbox():
            sys.exit("test_pack: %s does not come back where it was drawn" % name)
    errors = check_assets.Checker(scratch)
    errors.check_sheet(sheet + ".plist")
    if errors.errors:
        sys.exit("test_pack: the packed sheet fails the assets check: %s" % errors.errors)
    expect_error("an empty frame", lambda: pack.pack(os.path.join(scratch, "empty"),
                                                      [("nothing.png", Image.new("RGBA", (8, 8)))]),
                 "nothing.png")
    expect_error("a name given twice", lambda: pack.pack(os.path.join(scratch, "twice"), frames[:1] * 2),
                 "top_left.png")
    huge = [("big%d.png" % i, blob((1500, 1500), (0, 0, 1500, 1500), (i, 2, 3, 255))) for i in range(2)]
    expect_error("frames larger than a sheet", lambda: pack.pack(os.path.join(scratch, "huge"), huge), "huge")
    check_stable_layout(scratch)
    check_boxes(scratch)
    check_whole(scratch)
    print("test_pack: packed frames come back where they were drawn")


if __name__ == "__main__":
    main()
