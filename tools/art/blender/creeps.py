"""The enemies and the player's walking units, as outfits of the shared rig,
plus the flying creep, which has a rotor instead of legs.

Each `make_*` returns an object with `root` and `play(action, t)`: t runs over
[0, 1) for loops (walk) and [0, 1] for one-shot actions.
"""

import math

import look
import parts as P
from humanoid import Figure


def _sword(name, fig, length=0.55, colour="steel"):
    grip = fig.hand_r
    P.box(name + "_hilt", (0.05, 0.05, 0.14), P.material(look.rgb("leather")), grip, (0, 0, 0))
    P.box(name + "_guard", (0.06, 0.2, 0.04), P.material(look.rgb("brass"), 0.3, 0.9), grip, (0, 0, -0.08))
    P.box(name + "_blade", (0.03, 0.08, length), P.material(look.rgb(colour), 0.2, 1.0), grip,
          (0.0, 0, -0.08 - length / 2), bevel=0.01)


def _rifle(name, fig):
    grip = fig.hand_r
    P.box(name + "_stock", (0.3, 0.07, 0.1), P.material(look.rgb("wood"), 0.6), grip, (0.05, 0.05, 0))
    P.cylinder(name + "_barrel", 0.03, 0.6, P.material(look.rgb("iron"), 0.4, 0.9), grip,
               (0.18, 0.05, 0.02), rot=(0, math.pi / 2, 0), segs=10, bevel=0.0)


def _shield(name, fig, colour):
    P.cylinder(name + "_shield", 0.26, 0.05, P.material(colour, 0.5, 0.3), fig.hand_l, (0.05, 0.06, 0),
               rot=(math.pi / 2, 0, 0), segs=20, bevel=0.015)
    P.sphere(name + "_boss", 0.07, P.material(look.rgb("brass"), 0.3, 0.9), fig.hand_l, (0.05, 0.1, 0))


def _wrench(name, fig):
    grip = fig.hand_r
    steel = P.material(look.rgb("steel"), 0.3, 1.0)
    P.box(name + "_shaft", (0.05, 0.05, 0.5), steel, grip, (0, 0, -0.2))
    P.torus(name + "_jaw", 0.09, 0.035, steel, grip, (0, 0, -0.48), rot=(math.pi / 2, 0, 0), segs=16,
            ring_segs=6)


class Walker:
    def __init__(self, name, outfit, attack="attack"):
        self.fig = Figure(name, outfit)
        self.root = self.fig.root
        self.attack_kind = attack

    def play(self, action, t):
        if action == "walk":
            self.fig.walk(t)
        elif action == "attack":
            if self.attack_kind == "aim":
                self.fig.aim(t)
            else:
                self.fig.attack(t)
        elif action == "death":
            self.fig.die(t)
        else:
            raise ValueError("no action %r for a walker" % action)


def make_creep_fast(name):
    return Walker(name, {
        "coat": look.rgb("enemy_red"), "legs": look.rgb("enemy_cloth"), "hat": "helmet",
        "hat_colour": look.rgb("steel"), "bulk": 0.9, "scale": 1.15,
        "carry": lambda n, f: _sword(n, f, 0.4)})


def make_creep_armored(name):
    def carry(n, f):
        _sword(n, f, 0.55)
        _shield(n, f, look.rgb("enemy_red_dark"))
    return Walker(name, {
        "coat": look.rgb("enemy_red_dark"), "legs": look.rgb("iron"), "hat": "greathelm",
        "hat_colour": look.rgb("steel"), "chest_plate": look.rgb("steel"),
        "pauldrons": look.rgb("steel"), "bulk": 1.2, "scale": 1.3, "plume": look.rgb("enemy_red"),
        "carry": carry})


def make_creep_medic(name):
    return Walker(name, {
        "coat": look.rgb("medic_white"), "legs": look.rgb("enemy_red_dark"), "hat": "cap",
        "hat_colour": look.rgb("enemy_red"), "hat_metal": False, "cross": look.rgb("medic_cross"),
        "pack": look.rgb("leather"), "scale": 1.18})


def make_paratrooper(name):
    # The player's own troops wear the kit's blue: olive drab vanished on the meadows.
    return Walker(name, {
        "coat": look.rgb("ally_blue"), "legs": look.rgb("ally_khaki"), "hat": "helmet",
        "hat_colour": look.rgb("ally_blue_dark"), "hat_metal": False, "pack": look.rgb("leather"),
        "scale": 1.15, "carry": _rifle}, attack="aim")


def make_hero1(name):
    def carry(n, f):
        _sword(n, f, 0.55, "steel")
        _shield(n, f, look.rgb("hero_blue"))
    return Walker(name, {
        "coat": look.rgb("hero_blue"), "legs": look.rgb("iron"), "hat": "greathelm",
        "hat_colour": look.rgb("hero_gold"), "chest_plate": look.rgb("hero_gold"),
        "pauldrons": look.rgb("hero_gold"), "plume": look.rgb("ui_blue_light"), "bulk": 1.15,
        "scale": 1.3, "carry": carry})


def make_hero2(name):
    return Walker(name, {
        "coat": look.rgb("hero_teal"), "legs": look.rgb("leather"), "hat": "hood",
        "hat_colour": look.rgb("hero_teal_dark"), "hat_metal": False, "bulk": 1.0, "scale": 1.28,
        "sleeves": look.rgb("hero_teal_dark"), "carry": _rifle}, attack="aim")


def make_hero3(name):
    return Walker(name, {
        "coat": look.rgb("hero_purple"), "legs": look.rgb("dark"), "hat": "cap",
        "hat_colour": look.rgb("brass"), "pack": look.rgb("copper"), "gloves": look.rgb("leather"),
        "bulk": 1.1, "scale": 1.28, "carry": _wrench})


class Flyer:
    """A small gyrocopter: a pod under a spinning rotor, hovering high."""

    HOVER = 1.1

    def __init__(self, name):
        self.root = P.empty(name)
        self.body = P.empty(name + "_body", self.root, (0, 0, self.HOVER))
        hull = P.material(look.rgb("enemy_cloth"), 0.5, 0.2)
        iron = P.material(look.rgb("iron"), 0.4, 0.9)
        brass = P.material(look.rgb("brass"), 0.3, 0.9)
        P.sphere(name + "_pod", 0.3, hull, self.body, (0, 0, 0), scale=(1.5, 0.95, 0.85))
        P.sphere(name + "_glass", 0.17, P.material((150, 210, 230), 0.05, 0.0), self.body,
                 (0.3, 0, 0.1), scale=(1.0, 1.0, 0.8))
        P.box(name + "_tail", (0.6, 0.06, 0.08), hull, self.body, (-0.62, 0, 0.05))
        P.torus(name + "_stripe", 0.27, 0.045, P.material(look.rgb("enemy_red")), self.body, (-0.05, 0, 0),
                rot=(0, math.pi / 2, 0), segs=24, ring_segs=6)
        P.box(name + "_fin", (0.16, 0.03, 0.26), P.material(look.rgb("enemy_red")), self.body,
              (-0.9, 0, 0.14))
        P.cylinder(name + "_mast", 0.04, 0.22, iron, self.body, (0, 0, 0.2), segs=10, bevel=0.0)
        P.box(name + "_skid", (0.7, 0.05, 0.04), iron, self.body, (0, 0.2, -0.3))
        P.box(name + "_skid2", (0.7, 0.05, 0.04), iron, self.body, (0, -0.2, -0.3))
        self.rotor = P.empty(name + "_rotor", self.body, (0, 0, 0.44))
        P.cylinder(name + "_hub", 0.07, 0.06, brass, self.rotor, segs=12, bevel=0.0)
        blade = P.material(look.rgb("wood_dark"), 0.6)
        for i in range(3):
            a = 2 * math.pi * i / 3
            P.box(name + "_blade%d" % i, (0.75, 0.1, 0.02), blade, self.rotor,
                  (0.4 * math.cos(a), 0.4 * math.sin(a), 0.03), rot=(0, 0, a), bevel=0.0)

    def play(self, action, t):
        if action == "walk":
            self.body.location = (0, 0, self.HOVER + 0.05 * math.sin(2 * math.pi * t))
            self.body.rotation_euler = (0.04 * math.sin(2 * math.pi * t), 0.12, 0)
            self.rotor.rotation_euler = (0, 0, 2 * math.pi / 3 * t * 2)
        elif action == "death":
            k = min(1.0, t * 1.2)
            self.body.location = (0.3 * k, 0, self.HOVER * (1 - k * k) + 0.15 * k * k)
            self.body.rotation_euler = (0.9 * k, 0.5 * k, 1.2 * k)
            self.rotor.rotation_euler = (0, 0, 3.0 * k)
        else:
            raise ValueError("no action %r for the flyer" % action)


def make_creep_flyer(name):
    return Flyer(name)


MAKERS = {
    "creep_fast": make_creep_fast, "creep_armored": make_creep_armored,
    "creep_medic": make_creep_medic, "creep_flyer": make_creep_flyer,
    "paratrooper": make_paratrooper, "hero1": make_hero1, "hero2": make_hero2, "hero3": make_hero3,
}
