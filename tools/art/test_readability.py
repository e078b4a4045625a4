"""The readability checks of the assets check: CIELAB conversion against
known values, the body colour a figure is judged by (inside its ink, without
its shadow), the contrast check on a scratch set where a green soldier
stands on a meadow beside a red one, and the check that a tower's top level
stands taller than its first. Run by ctest with a scratch folder inside the
build tree.

Usage: test_readability.py <scratch dir>
"""

import os
import shutil
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_assets  # noqa: E402
import pack  # noqa: E402

MEADOW = (90, 134, 57)


def fail(what):
    sys.exit("test_readability: " + what)


def figure(body, size=64):
    """A round figure of `body` colour inked 3 pixels wide, on a faint shadow."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([8, 40, 60, 60], fill=(12, 20, 10, 140))
    d.ellipse([12, 6, 52, 50], fill=(28, 22, 20, 255))
    d.ellipse([15, 9, 49, 47], fill=body + (255,))
    return img


def test_lab():
    for rgb, want in (((255, 255, 255), (100, 0, 0)), ((0, 0, 0), (0, 0, 0)),
                      ((255, 0, 0), (53.24, 80.09, 67.20)), ((119, 119, 119), (50.03, 0, 0))):
        got = check_assets.lab(rgb)
        if any(abs(g - w) > 0.05 for g, w in zip(got, want)):
            fail("lab%s is %s, not %s" % (rgb, got, want))


def test_body_colour():
    red = check_assets.body_colour(figure((200, 40, 30)))
    if max(abs(a - b) for a, b in zip(red, (200, 40, 30))) > 0.5:
        fail("the body of a red figure reads as %s: ink or shadow counted in" % (red,))
    shadow_only = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    ImageDraw.Draw(shadow_only).ellipse([2, 2, 30, 30], fill=(12, 20, 10, 140))
    if check_assets.body_colour(shadow_only) is not None:
        fail("a picture of a shadow alone has a body colour")
    # Thinner than its ink on both sides: the opaque pixels still count.
    if check_assets.body_colour(Image.new("RGBA", (5, 5), (200, 40, 30, 255))) is None:
        fail("a tiny solid figure has no body colour")


def test_check(root):
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "images/maps"))
    for i in (1, 2, 3):
        Image.new("RGB", (1024, 768), MEADOW).save(os.path.join(root, "images/maps/map%d.jpg" % i))
    frames = [("creep_fast_walk_0_0001.png", figure((200, 40, 30))),
              ("creep_medic_walk_0_0001.png", figure((96, 140, 60)))]
    pack.pack(os.path.join(root, "images/units/creeps"), frames)
    checker = check_assets.Checker(root)
    checker.check_sheet(os.path.join(root, "images/units/creeps.plist"))
    checker.check_contrast()
    blamed = sorted(e for e in checker.errors if "too close" in e)
    if len(blamed) != 3 or not all("creep_medic" in e for e in blamed):
        fail("the green figure should fail on each of the three maps, the red one pass: %s" % checker.errors)
    if not all("map%d" % i in e for i, e in zip((1, 2, 3), blamed)):
        fail("each failure should name its map: %s" % blamed)


def tower(height):
    """A base and a turret whose stack stands `height` pixels tall over a
    long faint shadow that must not count."""
    base = Image.new("RGBA", (96, 160), (0, 0, 0, 0))
    ImageDraw.Draw(base).rectangle([8, 150 - 40, 88, 150], fill=(150, 150, 150, 255))
    ImageDraw.Draw(base).rectangle([0, 0, 95, 159], outline=(12, 20, 10, 140))
    turret = Image.new("RGBA", (96, 160), (0, 0, 0, 0))
    ImageDraw.Draw(turret).rectangle([30, 151 - height, 66, 120], fill=(60, 60, 70, 255))
    return base, turret


def test_tower_growth(root):
    for top, fails in ((60, True), (100, False)):
        shutil.rmtree(root, ignore_errors=True)
        frames = []
        for level, height in ((1, 80), (5, top)):
            base, turret = tower(height)
            frames += [("minigun%d_base_still_0001.png" % level, base), ("minigun%d_idle_90_0001.png" % level, turret)]
        pack.pack(os.path.join(root, "images/towers/minigun"), frames)
        checker = check_assets.Checker(root)
        checker.check_sheet(os.path.join(root, "images/towers/minigun.plist"))
        checker.check_tower_growth()
        if bool(checker.errors) != fails or (fails and "level 5 stands %d pixels tall, level 1 80" % top
                                             not in checker.errors[0]):
            fail("a level 5 of %d pixels over a level 1 of 80: %s" % (top, checker.errors or "accepted"))


def main():
    test_lab()
    test_body_colour()
    test_check(os.path.join(sys.argv[1], "contrast"))
    test_tower_growth(os.path.join(sys.argv[1], "growth"))
    print("test_readability: all cases pass")


if __name__ == "__main__":
    main()
