"""Packs the pictures a battle shows from files of their own (the HUD's
icons and buttons, the build slots, the map's props) onto one shared page,
each frame named by its file. Files a unit sheet holds (catalogue
SHEET_FILES) stay off the page: a frame name lives on one sheet only.

The level registers the page's frames under those file names, so its
sprites draw from one texture and batch with each other instead of each
binding a texture of its own. The frames are the files' pixels unchanged
(whole, edges extruded: see pack.py); the files stay, for what loads them
directly. Runs after the painters that make the files; a file this build
did not paint is taken from the committed assets.
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import pack  # noqa: E402

COMMITTED = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets")

# The folders of the battle's loose pictures.
BATTLE_FOLDERS = ("images/gamescene/", "images/maps/props/", "images/effects/")


def page_files():
    """Page path (without extension) -> the files it holds."""
    on_sheets = {n for names in catalogue.SHEET_FILES.values() for n in names}
    battle = [n for n in catalogue.named_files() if n.startswith(BATTLE_FOLDERS) and n not in on_sheets]
    return {"images/pages/battle": sorted(battle)}


def picture(out, name):
    """The picture file as this build painted it, else as committed."""
    path = os.path.join(out, name)
    with Image.open(path if os.path.isfile(path) else os.path.join(COMMITTED, name)) as img:
        return img.convert("RGBA")


def build(out):
    for page, files in page_files().items():
        pack.pack(os.path.join(out, page), [(name, picture(out, name)) for name in files], whole=True)
