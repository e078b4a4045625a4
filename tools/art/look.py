"""The one look every picture of the game shares.

Camera, sun, pixel scale and palette live here so that the Blender scripts,
the terrain painter and the UI kit agree: a creep rendered in Blender casts its
shadow the same way the relief of a painted map is lit, and a tower's stone is
the same stone wherever it shows. Only the standard library is used, so both
Debian's Python and Blender's can import it.
"""

import math

# Orthographic camera 30 degrees above the ground plane: a ground circle of
# radius r shows as an ellipse 2r wide and r tall, the battle map's reach shape.
CAMERA_ELEVATION_DEG = 30.0

# One sun for everything, from the upper left of the screen.
SUN_AZIMUTH_DEG = 135.0
SUN_ELEVATION_DEG = 50.0
# Angular size of the sun disc: wide enough for soft shadow edges.
SUN_ANGLE_DEG = 6.0

# Blender units to screen pixels (= design points): one unit is 40 px across.
PX_PER_UNIT = 40.0

# Screen directions a unit is drawn in, in degrees clockwise from +x (right 0,
# down 90), the angles the mover hands to a unit's event lists.
FACINGS = (0, 45, 90, 135, 180, 225, 270, 315)

# Ink drawn round every cut-out object and painted prop so it reads on any
# ground: the darkest on the side away from the sun, a warmer brown on the lit side.
OUTLINE_RGB = (28, 22, 20)
INK_LIT_RGB = (62, 44, 34)
# Colour and strength of cast shadows on the ground.
SHADOW_RGB = (12, 20, 10)
SHADOW_OPACITY = 0.55


def sun_vector():
    """Unit vector pointing from the ground towards the sun, in Blender's
    axes (+x right, +y away from the viewer, +z up)."""
    az = math.radians(SUN_AZIMUTH_DEG)
    el = math.radians(SUN_ELEVATION_DEG)
    return (math.cos(az) * math.cos(el), math.sin(az) * math.cos(el), math.sin(el))


def ground_heading(screen_deg):
    """Ground-plane heading (radians, counter-clockwise from +x) whose picture
    on screen points at `screen_deg` (clockwise from right). The camera halves
    depth, so a screen diagonal is a steeper diagonal on the ground."""
    a = math.radians(screen_deg)
    return math.atan2(-2.0 * math.sin(a), math.cos(a))


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# The palette: named colours, sRGB hex. Models, terrain and UI pick from here.
PALETTE = {
    # ground
    "grass_dark": "#3f6b2a", "grass": "#5a8f36", "grass_light": "#7fb04a",
    "dirt_dark": "#7a5734", "dirt": "#a57c4e", "dirt_light": "#c9a272",
    "rock_dark": "#5d5a55", "rock": "#8c8880", "rock_light": "#b8b3a8",
    "water_deep": "#2d5f86", "water": "#4a8ab5", "sand": "#d8c08a",
    # materials
    "stone": "#b9b4aa", "stone_dark": "#8d887f", "wood": "#8a5a34", "wood_dark": "#5e3b22",
    "iron": "#5b6068", "iron_dark": "#3a3e45", "steel": "#9aa3ad", "brass": "#c8a04a",
    "copper": "#c0703a", "ice": "#bfe6f5", "ice_deep": "#6fb8dc", "glow_blue": "#7fd8ff",
    # factions
    "enemy_red": "#b8322a", "enemy_red_dark": "#7c1f1b", "enemy_cloth": "#d9c9a3",
    "medic_white": "#e8e6df", "medic_cross": "#c8242a",
    "hero_blue": "#2f5fa8", "hero_gold": "#d9a62e", "hero_teal": "#21848c", "hero_teal_dark": "#17606a",
    "ally_blue": "#3a68b0", "ally_blue_dark": "#26426e", "ally_khaki": "#c9b48a",
    "hero_purple": "#6b3f9a", "skin": "#e0ad84", "leather": "#6b4428", "dark": "#2a2624",
    "olive": "#6b703e",
    # interface
    "ui_blue": "#2f6fc4", "ui_blue_light": "#6fb0f0", "ui_gold": "#e5b43a",
    "ui_gold_dark": "#8a5a12", "ui_rim": "#3a2a18", "ui_panel": "#e9d9b0",
    "ui_panel_dark": "#a88a58", "ui_red": "#d23b32", "ui_green": "#4caf3a",
    "ui_grey": "#8a8a8a", "white": "#ffffff",
}


def rgb(name):
    return hex_rgb(PALETTE[name])
