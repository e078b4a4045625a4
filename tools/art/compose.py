"""Joins the two Blender passes of each frame into the picture the game shows.

The shadow pass gives how much sun each ground pixel lost; it becomes a soft
shadow of the palette's shadow colour. The object pass gets a thin dark
outline (its alpha grown by one pixel) so figures read on grass, dirt and
stone alike. Order, bottom to top: shadow, outline, object.
"""

import os
import sys

from PIL import Image, ImageChops, ImageFilter

import look


def _touches_border(alpha):
    w, h = alpha.size
    edges = (alpha.crop((0, 0, w, 1)), alpha.crop((0, h - 1, w, h)),
             alpha.crop((0, 0, 1, h)), alpha.crop((w - 1, 0, w, h)))
    return any(e.getextrema()[1] > 8 for e in edges)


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
    alpha = obj.getchannel("A")
    grown = alpha.filter(ImageFilter.MaxFilter(3))
    # Soften the ring a little so the outline does not look like pixel art.
    grown = ImageChops.lighter(alpha, grown.point(lambda a: int(a * 0.9)))
    outline = Image.new("RGBA", size, look.OUTLINE_RGB + (0,))
    outline.putalpha(grown)
    out = Image.alpha_composite(out, outline)
    return Image.alpha_composite(out, obj)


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
