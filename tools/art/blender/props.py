"""Small things on the battle map: the land mine and the paratrooper's chute.

The mine blinks while armed (its blast is the shared explosion effect); the chute is a
canopy drifting down with a trooper under it, the picture shown while
paratroopers land.
"""

import math

import look
import parts as P
from creeps import make_paratrooper


class Mine:
    def __init__(self, name):
        self.root = P.empty(name)
        P.cylinder(name + "_case", 0.36, 0.1, P.material(look.rgb("iron"), 0.45, 0.8), self.root, segs=24,
                   r2=0.3, bevel=0.03)
        P.cylinder(name + "_plate", 0.2, 0.05, P.material(look.rgb("steel"), 0.3, 0.9), self.root,
                   (0, 0, 0.1), segs=20, bevel=0.01)
        for i in range(4):
            a = math.pi / 2 * i + math.pi / 4
            P.sphere(name + "_bolt%d" % i, 0.035, P.material(look.rgb("brass"), 0.3, 0.9), self.root,
                     (0.27 * math.cos(a), 0.27 * math.sin(a), 0.09))
        self.lamp_off = P.sphere(name + "_lamp", 0.05, P.material((90, 20, 18), 0.3), self.root,
                                 (0, 0, 0.16))
        self.lamp_on = P.sphere(name + "_lampon", 0.06, P.material((255, 60, 40), 0.3, 0.0, emit=8.0),
                                self.root, (0, 0, 0.16))

    def play(self, action, t):
        lit = t < 0.5
        self.lamp_on.hide_render = not lit
        self.lamp_off.hide_render = lit


class Chute:
    def __init__(self, name):
        self.root = P.empty(name)
        self.trooper = make_paratrooper(name + "_man")
        self.drop = P.empty(name + "_drop", self.root, (0, 0, 0))
        self.trooper.root.parent = self.drop
        self.trooper.root.location = (0, 0, 0)
        canopy = P.material(look.rgb("medic_white"), 0.8)
        stripe = P.material(look.rgb("ally_blue"), 0.8)
        self.canopy = P.empty(name + "_canopy", self.drop, (0, 0, 2.6))
        P.sphere(name + "_dome", 0.9, canopy, self.canopy, cut=0.0, scale=(1.0, 1.0, 0.55), segs=16, rings=10)
        P.torus(name + "_hem", 0.88, 0.05, stripe, self.canopy, (0, 0, 0.02), segs=32, ring_segs=6)
        P.sphere(name + "_crown", 0.3, stripe, self.canopy, (0, 0, 0.42), cut=0.0, scale=(1, 1, 0.5))
        cord = P.material((60, 56, 50), 0.8)
        for i in range(4):
            a = 2 * math.pi * i / 4 + math.pi / 4
            P.box(name + "_cord%d" % i, (0.015, 0.015, 1.2), cord, self.drop,
                  (0.4 * math.cos(a), 0.4 * math.sin(a), 2.0), rot=(0.3 * math.sin(a), -0.3 * math.cos(a), 0),
                  bevel=0.0)

    def play(self, action, t):
        sway = math.sin(2 * math.pi * t)
        self.drop.rotation_euler = (0.1 * sway, 0.05 * sway, 0)
        self.drop.location = (0, 0, 0.1 + 0.05 * math.cos(2 * math.pi * t))
        self.trooper.fig.pose(legs=(0.2 * sway, -0.2 * sway), arms=(2.6, 2.6), arm_raise=(-0.2, 0.2))


class Airplane:
    """The air strike's bomber: a stubby propeller plane with a bomb rack."""

    def __init__(self, name):
        self.root = P.empty(name)
        body = P.empty(name + "_body", self.root, (0, 0, 0.8))
        # The player's colours: a blue airframe over a pale belly reads on any ground.
        hull = P.material(look.rgb("ally_blue"), 0.55, 0.1)
        belly = P.material(look.rgb("ally_khaki"), 0.6)
        P.sphere(name + "_fuselage", 0.32, hull, body, scale=(3.6, 1.0, 1.0), segs=24)
        P.sphere(name + "_canopy", 0.2, P.material((150, 210, 230), 0.05), body, (0.35, 0, 0.22),
                 scale=(1.8, 0.9, 0.8))
        P.box(name + "_wing", (0.7, 3.2, 0.07), hull, body, (0.1, 0, -0.05), bevel=0.03)
        P.box(name + "_tailwing", (0.35, 1.2, 0.05), hull, body, (-1.05, 0, 0.05), bevel=0.02)
        P.box(name + "_fin", (0.4, 0.05, 0.45), hull, body, (-1.05, 0, 0.28), bevel=0.02)
        for y in (-0.9, 0.9):
            P.cylinder(name + "_roundel%d" % (y > 0), 0.2, 0.01, P.material(look.rgb("ui_gold"), 0.5), body,
                       (0.1, y, -0.01), segs=16, bevel=0.0)
        for y in (-0.35, 0.35):
            P.cylinder(name + "_bomb%d" % (y > 0), 0.08, 0.5, belly, body, (-0.1, y, -0.2),
                       rot=(0, math.pi / 2, 0), segs=12, bevel=0.0)
        P.sphere(name + "_spinner", 0.12, P.material(look.rgb("ui_red"), 0.4), body, (1.18, 0, 0),
                 scale=(1.4, 1, 1))
        self.prop = P.empty(name + "_prop", body, (1.2, 0, 0))
        blade = P.material(look.rgb("dark"), 0.5)
        for i in range(3):
            a = 2 * math.pi * i / 3
            P.box(name + "_blade%d" % i, (0.03, 0.1, 0.9), blade, self.prop,
                  (0, 0.22 * math.sin(a), 0.22 * math.cos(a)), rot=(a, 0, 0), bevel=0.0)

    def play(self, action, t):
        self.prop.rotation_euler = (t * 2 * math.pi / 3 + 0.5, 0, 0)


MAKERS = {"landmine": Mine, "paratrooper_chute": Chute, "airplane": Airplane}
