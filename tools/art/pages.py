"""Packs the pictures a battle shows from files of their own (the HUD's
icons and buttons, the build slots, the map's props, the health bars'
"images/square.png") onto one shared page, each frame named by its file.

The level registers the page's frames under those file names, so its
sprites draw from one texture and batch with each other instead of each
binding a texture of its own. The frames are the files' pixels unchanged
(whole, edges extruded: see pack.py); the files stay, for what loads them
directly. Runs after the painters that make the files.
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import pack  # noqa: E402

# The folders of the battle's loose pictures.
BATTLE_FOLDERS = ("images/gamescene/", "images/maps/props/", "images/effects/")


def page_files():
    """Page path (without extension) -> the files it holds."""
    battle = [n for n in catalogue.named_files() if n.startswith(BATTLE_FOLDERS)]
    return {"images/pages/battle": sorted(["images/square.png"] + battle)}


def build(out):
    for page, files in page_files().items():
        frames = []
        for name in files:
            with Image.open(os.path.join(out, name)) as img:
                frames.append((name, img.convert("RGBA")))
        pack.pack(os.path.join(out, page), frames, whole=True)
