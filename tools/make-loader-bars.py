#!/usr/bin/python3
"""Draws the loading layer's progress bar: "progbar1.png", the riveted steel
trough, and "progbar2.png", the amber fill that the progress timer reveals
from the left. Both are centred on one point, so the fill is drawn to sit
inside the trough's border. The outputs are committed; run this only to
change them:

    /usr/bin/python3 tools/make-loader-bars.py [OUTPUT_DIR]
"""
import os
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 320, 24
BORDER = 4


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        draw.line([(0, y), (width - 1, y)], fill=lerp(top, bottom, y / max(1, height - 1)) + (255,))
    return image


def rounded_mask(width, height, radius):
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, width - 1, height - 1], radius=radius, fill=255)
    return mask


def trough():
    image = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    steel = vertical_gradient(WIDTH, HEIGHT, (150, 156, 164), (70, 74, 82))
    image.paste(steel, (0, 0), rounded_mask(WIDTH, HEIGHT, HEIGHT // 2))
    inner_w, inner_h = WIDTH - 2 * BORDER, HEIGHT - 2 * BORDER
    groove = vertical_gradient(inner_w, inner_h, (18, 20, 24), (40, 43, 48))
    image.paste(groove, (BORDER, BORDER), rounded_mask(inner_w, inner_h, inner_h // 2))
    draw = ImageDraw.Draw(image)
    # Rivets along the rim every 40 pixels.
    for x in range(20, WIDTH - 10, 40):
        for y in (1, HEIGHT - 3):
            draw.rectangle([x, y, x + 1, y + 1], fill=(205, 210, 216, 255))
    return image


def fill():
    inner_w, inner_h = WIDTH - 2 * BORDER, HEIGHT - 2 * BORDER
    image = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    amber = vertical_gradient(inner_w, inner_h, (255, 214, 90), (214, 118, 20))
    draw = ImageDraw.Draw(amber)
    # Diagonal hazard stripes, darker, every 16 pixels.
    for x in range(-inner_h, inner_w, 16):
        draw.polygon([(x, inner_h), (x + 6, inner_h), (x + 6 + inner_h, 0), (x + inner_h, 0)],
                     fill=(190, 96, 12, 255))
    draw.line([(2, 1), (inner_w - 3, 1)], fill=(255, 240, 180, 255))
    image.paste(amber, (BORDER, BORDER), rounded_mask(inner_w, inner_h, inner_h // 2))
    return image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images", "maings")
    os.makedirs(out, exist_ok=True)
    trough().save(os.path.join(out, "progbar1.png"), optimize=True)
    fill().save(os.path.join(out, "progbar2.png"), optimize=True)


if __name__ == "__main__":
    main()
