"""The third hero's fighting robot: a squat brass-and-iron walker on two thick
legs, a boxy hull with a glowing eye and a gun arm.

`play(action, t)` like the walking figures: t over [0, 1) for the walk loop
and [0, 1] for the shot and the collapse.
"""

import math

import look
import parts as P


class Robot:
    def __init__(self, name):
        self.root = P.empty(name)
        self.root.scale = (1.2, 1.2, 1.2)
        iron = P.material(look.rgb("iron"), 0.45, 0.8)
        dark = P.material(look.rgb("iron_dark"), 0.5, 0.7)
        brass = P.material(look.rgb("brass"), 0.3, 0.9)
        hull = P.material(look.rgb("hero_purple"), 0.5, 0.3)
        self.body = P.empty(name + "_body", self.root)
        self.hips = P.empty(name + "_hips", self.body, (0, 0, 0.5))
        self.legs = []
        for side, y in (("l", 0.18), ("r", -0.18)):
            j = P.empty(name + "_leg" + side, self.hips, (0, y, 0))
            P.box(name + "_shin" + side, (0.16, 0.16, 0.46), dark, j, (0, 0, -0.24), bevel=0.03)
            P.box(name + "_foot" + side, (0.34, 0.2, 0.08), iron, j, (0.05, 0, -0.47), bevel=0.02)
            P.sphere(name + "_knee" + side, 0.09, brass, j, (0.04, 0, -0.22))
            self.legs.append(j)
        self.hull = P.empty(name + "_hull", self.hips, (0, 0, 0.05))
        P.box(name + "_chest", (0.46, 0.56, 0.5), hull, self.hull, (0, 0, 0.26), bevel=0.07)
        P.box(name + "_grille", (0.04, 0.34, 0.16), dark, self.hull, (0.23, 0, 0.18), bevel=0.01)
        P.cylinder(name + "_stack", 0.06, 0.24, dark, self.hull, (-0.18, 0.14, 0.45), segs=12, bevel=0.0)
        self.head = P.empty(name + "_head", self.hull, (0.02, 0, 0.52))
        P.sphere(name + "_dome", 0.2, iron, self.head, (0, 0, 0.06), scale=(1.1, 1.0, 0.8))
        P.sphere(name + "_eye", 0.07, P.material((120, 230, 255), 0.2, 0.0, emit=6.0), self.head,
                 (0.19, 0, 0.08))
        P.cylinder(name + "_aerial", 0.015, 0.22, brass, self.head, (-0.06, -0.08, 0.18), segs=8, bevel=0.0)
        self.arms = []
        for side, y in (("l", 0.34), ("r", -0.34)):
            j = P.empty(name + "_arm" + side, self.hull, (0, y, 0.4))
            P.sphere(name + "_shoulder" + side, 0.11, brass, j)
            P.box(name + "_fore" + side, (0.14, 0.14, 0.38), iron, j, (0, 0, -0.2), bevel=0.03)
            self.arms.append(j)
        # The right arm ends in a short gun barrel pointing along the arm.
        P.cylinder(name + "_gun", 0.06, 0.28, dark, self.arms[1], (0, 0, -0.36), rot=(math.pi, 0, 0), segs=12,
                   bevel=0.0)
        P.torus(name + "_clamp", 0.08, 0.03, brass, self.arms[0], (0, 0, -0.42), rot=(math.pi / 2, 0, 0),
                segs=16, ring_segs=6)
        self.flash = P.sphere(name + "_flash", 0.1, P.material((255, 220, 120), 0.3, 0.0, emit=10.0),
                              self.arms[1], (0, 0, -0.7))

    def pose(self, legs=(0.0, 0.0), arms=(0.0, 0.0), bob=0.0, lean=0.0, fall=0.0, sink=0.0, head=0.0):
        self.body.rotation_euler = (0.0, fall, 0.0)
        self.body.location = (0.0, 0.0, bob - sink)
        self.hull.rotation_euler = (0.0, lean, 0.0)
        for j, a in zip(self.legs, legs):
            j.rotation_euler = (0.0, -a, 0.0)
        for j, a in zip(self.arms, arms):
            j.rotation_euler = (0.0, -a, 0.0)
        self.head.rotation_euler = (0.0, head, 0.0)

    def play(self, action, t):
        self.flash.hide_render = True
        if action == "walk":
            a = math.sin(2 * math.pi * t)
            # Short, heavy steps: the hull dips as each foot lands.
            self.pose(legs=(0.35 * a, -0.35 * a), arms=(-0.25 * a, 0.25 * a),
                      bob=-0.04 * abs(math.sin(2 * math.pi * t)), lean=0.05)
        elif action == "attack":
            kick = math.sin(math.pi * min(1.0, t * 2.0)) * 0.2 if t < 0.5 else 0.0
            self.flash.hide_render = not (0.15 < t < 0.45)
            self.pose(arms=(0.5, math.pi / 2 - kick), legs=(0.15, -0.15), lean=-0.06 * kick)
        elif action == "death":
            k = min(1.0, t * 1.25)
            ease = k * k * (3 - 2 * k)
            self.pose(legs=(0.5 * ease, 0.2 * ease), arms=(0.8 * ease, -0.3 * ease), fall=1.35 * ease,
                      sink=0.12 * ease, head=0.5 * ease)
        else:
            raise ValueError("no action %r for the robot" % action)


MAKERS = {"hero3_bot": Robot}
