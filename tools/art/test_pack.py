"""Round trip of the sheet packer: frames packed into a sheet and rebuilt
from the property list the way the sprite-frame cache places them (trimmed
rectangle at the untrimmed centre plus the offset, y up) must give back the
original pictures, pixel for pixel. Also: an empty frame and a name given
twice are refused, and frames that cannot fit 2048x2048 fail with the sheet's
name. Run by ctest with a scratch folder inside the build tree.

Usage: test_pack.py <scratch dir>
"""

import os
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
    print("test_pack: packed frames come back where they were drawn")


if __name__ == "__main__":
    main()
