"""What the art pipeline promises to deliver: every animated unit, its sheet,
its actions with their frame counts, and whether it is drawn in eight facings.

Frame names follow one scheme that the unit files use:
`<unit>_<action>_<facing>_<frame>.png` (facing in degrees clockwise from
right, frame numbered from 0001), or `<unit>_<action>_<frame>.png` for things
that look the same from every side. The Blender scripts render from this
table and the assets check holds the sheets to it, so it needs only the
standard library.
"""

EIGHT = (0, 45, 90, 135, 180, 225, 270, 315)

CREEPS = ("creep_fast", "creep_armored", "creep_medic", "creep_flyer")
HEROES = ("hero1", "hero2", "hero3")
TOWERS = ("minigun", "cannon", "tesla", "frost")
ACHIEVEMENTS = ("first_victory", "island_cleared", "perfectionist", "builder", "engineer", "exterminator",
                "collector", "stubborn")
TOWER_LEVELS = 5


def _unit(sheet, frame_px, actions, facings=EIGHT, shadow=True):
    return {"sheet": sheet, "frame_px": frame_px, "actions": actions, "facings": facings,
            "shadow": shadow}


def units():
    """Name -> unit entry, in render order."""
    out = {}
    # All creeps share one sheet, so a mixed wave walking down the map draws
    # in one batch; a level has one hero, so each hero has its own.
    for name in CREEPS:
        out[name] = _unit("images/units/creeps", 192, {"walk": 8, "death": 6})
    for name in HEROES:
        out[name] = _unit("images/units/" + name, 192, {"walk": 8, "attack": 6, "death": 6})
    out["paratrooper"] = _unit("images/units/support", 192, {"walk": 8, "attack": 6, "death": 6})
    # The heroes' squads land like paratroopers and share their sheet.
    for name in ("swat", "hero3_bot"):
        out[name] = _unit("images/units/support", 192, {"walk": 8, "attack": 6, "death": 6})
    out["paratrooper_chute"] = _unit("images/units/support", 256, {"fall": 4}, None)
    out["landmine"] = _unit("images/units/support", 96, {"idle": 2}, None)
    # The air strike's plane flies high above the map: its shadow would fall
    # far from it, so it has none.
    out["airplane"] = _unit("images/units/support", 256, {"fly": 2}, shadow=False)
    for tower in TOWERS:
        for level in range(1, TOWER_LEVELS + 1):
            name = "%s%d" % (tower, level)
            sheet = "images/towers/" + tower
            out[name + "_base"] = _unit(sheet, 224, {"still": 1}, None)
            out[name] = _unit(sheet, 224, {"idle": 1, "fire": 2})
    return out


def frame_name(unit, action, facing, frame):
    if facing is None:
        return "%s_%s_%04d.png" % (unit, action, frame)
    return "%s_%s_%d_%04d.png" % (unit, action, facing, frame)


def frame_names(unit, entry):
    facings = entry["facings"] or (None,)
    for action, count in entry["actions"].items():
        for facing in facings:
            for frame in range(1, count + 1):
                yield frame_name(unit, action, facing, frame)


def sheets():
    """Sheet path (without extension) -> list of unit names drawn on it."""
    out = {}
    for name, entry in units().items():
        out.setdefault(entry["sheet"], []).append(name)
    return out


# Picture files a unit sheet also holds, whole and named by their files: the
# health bars' square beside the creeps it stands over, so a damaged creep's
# bar draws in the creeps' batch.
SHEET_FILES = {"images/units/creeps": ["images/square.png"]}


# Frames the game's code asks for by name, per sheet.
NAMED_FRAMES = {
    "images/effects/splash": ["splash1_%04d.png" % i for i in range(1, 12)],
    "images/effects/lighting": ["lighting%04d.png" % i for i in range(1, 7)],
    "images/effects/electro": ["electro_%s_%04d.png" % (s, i) for s in ("man", "tank") for i in range(1, 5)],
    "images/effects/fire2": ["fire2_%04d.png" % i for i in range(1, 11)],
    "images/effects/explosion": ["explosion_%04d.png" % i for i in range(1, 13)],
    "images/effects/watersplash": ["watersplash_%04d.png" % i for i in range(1, 13)],
    "images/heroroom/heroroom": ["skill_progress_%d.png" % i for i in range(4)] + ["skill_slot.png"]
    + ["j%d.png" % i for i in (1, 2, 3)]
    + ["%s/%s.png" % (hero, part) for hero in HEROES
       for part in ["skin"] + ["i%d%d" % (n, state) for n in range(1, 6) for state in (1, 2)]],
    "images/effects/healing_blue": ["hill_blue_%04d.png" % i for i in range(1, 20)],
    "images/effects/healing_red": ["hill_red%04d.png" % i for i in range(1, 20)],
    "images/effects/aura": ["%s_%04d.png" % (n, i) for n in ("shield", "rage") for i in range(1, 9)],
    "images/effects/aim": ["aim_%04d.png" % i for i in range(1, 9)],
    "images/effects/bonusitems": ["laser_strike_%04d.png" % i for i in range(1, 9)]
    + ["ice_burst_%04d.png" % i for i in range(1, 9)] + ["dynamit_%04d.png" % i for i in range(1, 5)],
    "images/gamescene/buttoln_skills": ["button_%s_%04d.png" % (n, i) for n in (
        "airstike_animation1", "airstike_animation2", "landmine", "swat", "hero3_bot") for i in range(1, 8)],
}


def named_files():
    """Plain pictures the game's code loads by file name."""
    g = "images/gamescene/"
    out = ["images/square.png", "images/effects/ice_block.png", "images/map/point.png",
           "images/maings/progbar1.png", "images/maings/progbar2.png", "images/map/worldmap.jpg",
           "images/maings/background.jpg", "images/maings/title.png", "images/maings/loading.jpg"]
    out += ["images/effects/ice%d.png" % i for i in (1, 2, 3)]
    out += ["images/maps/map%d.jpg" % i for i in (1, 2, 3)]
    out += ["images/map/flag_%s.png" % s for s in ("0", "1", "2", "3", "hard")]
    out += ["images/map/button_%s_%s.png" % (b, s) for b in ("back", "lab", "shop", "heroes", "social")
            for s in ("normal", "selected")]
    out += [g + n + ".png" for n in (
        "icon_pause", "icon_lifes", "icon_gear", "icon_wave1", "icon_x", "icon_x_10", "empty_touch",
        "circle", "unactive_slot", "menucreatetower/menu_lock2", "hero_progressbar1", "hero_progressbar2")]
    out += [g + "wave_direction%d.png" % i for i in range(4)]
    out += [g + "active_slot/active_slot_%02d.png" % i for i in range(1, 16)]
    for n in ("1", "2"):
        out += [g + "button_desant_%s%s.png" % (n, s) for s in ("", "_1", "_3")]
    for skill in ("landmine", "swat", "hero3_bot"):
        out += [g + "button_%s_%d.png" % (skill, i) for i in (1, 2, 3)]
    for hero in HEROES:
        out += [g + "%s_%d.png" % (hero, i) for i in (1, 2, 3)]
    m = g + "menucreatetower/"
    out += [m + "icon_%s%s.png" % (tower, twin) for tower in TOWERS for twin in ("", "_un")]
    out += [m + n + ".png" for n in ("confirm", "confirm_un", "cost", "panel")]
    out += [g + "menutower/%s.png" % n for n in ("upgrade", "upgrade_un", "sell")]
    out += [g + "menudig/%s.png" % n for n in ("dig", "dig_un")]
    out += ["images/maps/props/%s_%d.png" % (prop, i) for prop in ("flag", "smoke") for i in range(1, 9)]
    out += ["images/ui/switch_%s_%s.png" % (s, state) for s in ("music", "sound") for state in ("on", "off")]
    out += ["images/achievements/%s.png" % name for name in ACHIEVEMENTS]
    lab = "images/laboratory/"
    out += [lab + "icon_%s.png" % tower for tower in TOWERS]
    out += [lab + "icons/%s%d.png" % (tower, level) for tower in TOWERS for level in range(1, TOWER_LEVELS + 1)]
    out += [lab + n + ".png" for n in ("bg", "card", "segment_on", "segment_off", "lock", "buy_normal",
                                         "buy_selected", "buy_disabled")]
    out += [lab + n + s + ".png" for n in ("confirm", "cancel", "info", "close") for s in ("", "_selected")]
    out += ["images/heroroom/%s.png" % n for n in ("panel", "bar_empty", "bar_full", "points")]
    out += ["images/heroroom/button_green_%s.png" % s for s in ("normal", "selected", "disabled")]
    out += ["images/heroroom/button_%s_%s.png" % (c, s) for c in ("red", "blue") for s in ("normal", "selected")]
    out += ["images/ui/icon_%s.png" % n for n in ("store", "social")]
    items = ("laser", "ice", "dynamit")
    out += ["images/itemshop/bonusitem_%s.png" % i for i in items]
    out += ["images/itemshop/%s.png" % n for n in ("bg", "card_front", "card_back", "button_info", "button_close")]
    out += [g + "boxmenu/bonusitem_%s_off.png" % i for i in items]
    out += [g + "boxmenu/%s.png" % n for n in ("box_closed", "box_open", "ring", "badge", "shop")]
    out += [g + "unitinfo/%s.png" % n for n in ("icon",) + CREEPS]
    return out
