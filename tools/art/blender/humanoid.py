"""The walking figures: creeps, heroes and paratroopers share one rig.

A figure faces +x with its feet on the ground at the origin. Joints are
empties (hips, shoulders, neck, a body pivot at the feet); a pose turns them.
Each kind passes an outfit: colours, build, headgear and what it carries, so
one rig gives soldiers, a medic with a pack and heroes with their weapons.
"""

import math

import parts as P


class Figure:
    def __init__(self, name, outfit):
        self.outfit = o = outfit
        s = o.get("scale", 1.0)
        bulk = o.get("bulk", 1.0)
        self.root = P.empty(name)
        self.root.scale = (s, s, s)
        # The body leans and falls about the feet.
        self.body = P.empty(name + "_body", self.root)
        hip_z = 0.56
        self.hips = P.empty(name + "_hips", self.body, (0, 0, hip_z))
        legs = P.material(o["legs"], 0.7)
        boots = P.material(o.get("boots", (60, 40, 28)), 0.6)
        self.legs = []
        for side, y in (("l", 0.11), ("r", -0.11)):
            j = P.empty(name + "_leg" + side, self.hips, (0, y * bulk, 0))
            P.box(name + "_thigh" + side, (0.17, 0.16, 0.5), legs, j, (0, 0, -0.27))
            P.box(name + "_boot" + side, (0.26, 0.17, 0.12), boots, j, (0.04, 0, -0.5))
            self.legs.append(j)
        self.torso = P.empty(name + "_torso", self.hips, (0, 0, 0))
        coat = P.material(o["coat"], 0.65)
        P.box(name + "_chest", (0.3, 0.44 * bulk, 0.46), coat, self.torso, (0, 0, 0.21), bevel=0.06)
        P.box(name + "_belt", (0.32, 0.46 * bulk, 0.07), P.material(o.get("belt", (70, 46, 30)), 0.5),
              self.torso, (0, 0, 0.02), bevel=0.02)
        if o.get("chest_plate"):
            P.box(name + "_plate", (0.08, 0.36 * bulk, 0.3), P.material(o["chest_plate"], 0.3, 0.8),
                  self.torso, (0.15, 0, 0.26), bevel=0.03)
        if o.get("cross"):
            red = P.material(o["cross"], 0.5)
            P.box(name + "_crossv", (0.02, 0.07, 0.22), red, self.torso, (0.155, 0, 0.26), bevel=0.0)
            P.box(name + "_crossh", (0.02, 0.22, 0.07), red, self.torso, (0.155, 0, 0.26), bevel=0.0)
        if o.get("pack"):
            P.box(name + "_pack", (0.18, 0.34, 0.32), P.material(o["pack"], 0.7), self.torso,
                  (-0.22, 0, 0.25), bevel=0.04)
        self.neck = P.empty(name + "_neck", self.torso, (0, 0, 0.47))
        P.sphere(name + "_head", 0.2, P.material(o.get("skin", (224, 173, 132)), 0.6), self.neck,
                 (0.01, 0, 0.17))
        hat = o.get("hat", "helmet")
        hat_mat = P.material(o["hat_colour"], 0.35, 0.7 if o.get("hat_metal", True) else 0.0)
        if hat == "helmet":
            P.sphere(name + "_helmet", 0.205, hat_mat, self.neck, (-0.02, 0, 0.24), cut=0.0,
                     scale=(1.05, 1.0, 0.95))
            P.cylinder(name + "_rim", 0.23, 0.03, hat_mat, self.neck, (-0.02, 0, 0.23), bevel=0.01)
        elif hat == "greathelm":
            P.cylinder(name + "_helm", 0.22, 0.36, hat_mat, self.neck, (0, 0, 0.04), r2=0.2, bevel=0.03)
            P.box(name + "_visor", (0.04, 0.3, 0.04), P.material((30, 30, 34), 0.5), self.neck,
                  (0.21, 0, 0.22), bevel=0.0)
            if o.get("plume"):
                P.box(name + "_plume", (0.28, 0.05, 0.16), P.material(o["plume"], 0.8), self.neck,
                      (-0.02, 0, 0.46), bevel=0.03)
        elif hat == "cap":
            P.sphere(name + "_cap", 0.2, hat_mat, self.neck, (0, 0, 0.22), cut=0.0, scale=(1.05, 1, 0.7))
            P.box(name + "_peak", (0.16, 0.26, 0.03), hat_mat, self.neck, (0.2, 0, 0.22), bevel=0.01)
        elif hat == "hood":
            P.sphere(name + "_hood", 0.225, hat_mat, self.neck, (-0.02, 0, 0.18), cut=-0.12,
                     scale=(1.0, 1.0, 1.1))
        arm_mat = P.material(o.get("sleeves", o["coat"]), 0.65)
        hand = P.material(o.get("gloves", (224, 173, 132)), 0.6)
        self.arms = []
        for side, y in (("l", 0.28), ("r", -0.28)):
            j = P.empty(name + "_arm" + side, self.torso, (0, y * bulk, 0.4))
            P.box(name + "_upper" + side, (0.13, 0.13, 0.42), arm_mat, j, (0, 0, -0.19), bevel=0.04)
            P.sphere(name + "_hand" + side, 0.075, hand, j, (0, 0, -0.42))
            if o.get("pauldrons"):
                P.sphere(name + "_pauldron" + side, 0.13, P.material(o["pauldrons"], 0.3, 0.8), j,
                         (0, 0, 0.0), scale=(1.1, 1.0, 0.8))
            self.arms.append(j)
        self.hand_r = P.empty(name + "_grip", self.arms[1], (0, 0, -0.42))
        self.hand_l = P.empty(name + "_gripl", self.arms[0], (0, 0, -0.42))
        carry = o.get("carry")
        if carry:
            carry(name, self)

    def pose(self, hip_sway=0.0, legs=(0.0, 0.0), arms=(0.0, 0.0), lean=0.0, bob=0.0,
             arm_raise=(0.0, 0.0), neck=0.0, fall=0.0, fall_side=0.0, sink=0.0):
        """Angles in radians; positive leg and arm swings go forward (+x)."""
        self.body.rotation_euler = (fall_side, fall, 0.0)
        self.body.location = (0.0, 0.0, bob - sink)
        self.hips.rotation_euler = (0.0, 0.0, hip_sway)
        self.torso.rotation_euler = (0.0, lean, 0.0)
        for j, a in zip(self.legs, legs):
            j.rotation_euler = (0.0, -a, 0.0)
        for j, a, r in zip(self.arms, arms, arm_raise):
            j.rotation_euler = (r, -a, 0.0)
        self.neck.rotation_euler = (0.0, neck, 0.0)

    def walk(self, t, stride=0.55):
        """t in [0, 1): one full stride cycle."""
        a = math.sin(2 * math.pi * t)
        self.pose(legs=(a * stride, -a * stride), arms=(-a * stride * 0.8, a * stride * 0.8),
                  bob=0.03 * abs(math.cos(2 * math.pi * t)), lean=0.08, hip_sway=0.08 * a)

    def attack(self, t):
        """A swing or shot: wind up, strike, recover over t in [0, 1]."""
        if t < 0.4:
            k = t / 0.4
            right = -1.9 * k
        elif t < 0.6:
            k = (t - 0.4) / 0.2
            right = -1.9 + 2.9 * k
        else:
            k = (t - 0.6) / 0.4
            right = 1.0 * (1 - k)
        self.pose(arms=(0.3, right), legs=(0.25, -0.2), lean=0.12 if t > 0.4 else -0.05)

    def aim(self, t):
        """A shooter's stance: arms forward, a kick of recoil in the middle."""
        kick = math.sin(math.pi * min(1.0, t * 2.0)) * 0.25 if t < 0.5 else 0.0
        self.pose(arms=(1.35 - kick, 1.45 - kick), arm_raise=(-0.35, 0.35), legs=(0.3, -0.25),
                  lean=-0.08 * kick)

    def die(self, t):
        """Falls backwards and settles; t in [0, 1]."""
        k = min(1.0, t * 1.25)
        ease = k * k * (3 - 2 * k)
        self.pose(fall=-1.45 * ease, legs=(0.35 * ease, 0.1), arms=(1.2 * ease, 0.9 * ease),
                  arm_raise=(-0.5 * ease, 0.4 * ease), neck=0.4 * ease, sink=0.05 * ease)
