"""The four towers in five levels: a round stone base and a turning turret.

Base and turret are separate pictures with the same ground point, so the
game draws the base once and turns only the turret. Levels grow the base
(taller walls, crenels, metal bands, banners) and the gun (more barrels, a
bigger bore, rarer metals); each kind keeps its own accent colour so a player
tells the towers apart at a glance.
"""

import math

import look
import parts as P

BASE_R = 1.0


def base_height(level):
    return 0.55 + 0.1 * level


def _flash(name, parent, loc, size):
    """A muzzle flash: crossed glowing blades and a hot core."""
    hot = P.material((255, 226, 140), 0.5, 0.0, emit=9.0)
    core = P.material((255, 250, 220), 0.5, 0.0, emit=14.0)
    f = P.empty(name, parent, loc)
    for i in range(3):
        a = math.pi * i / 3
        P.prism(name + "_blade%d" % i, [(0, -0.06 * size), (0.45 * size, 0), (0, 0.06 * size)], 0.02,
                hot, f, rot=(a, 0, 0), bevel=0.0)
    P.sphere(name + "_core", 0.1 * size, core, f, scale=(1.4, 1, 1))
    _no_shadow(f)
    return f


def _no_shadow(obj):
    """Light and smoke of a shot throw no shadow: it would float apart from
    the gun as a stray blot."""
    for o in [obj] + list(obj.children_recursive):
        o.visible_shadow = False


class Base:
    def __init__(self, name, kind, level):
        self.root = P.empty(name)
        h = base_height(level)
        stone = P.brick_material(look.rgb("stone"), look.rgb("stone_dark"), (96, 90, 82))
        P.cylinder(name + "_plinth", BASE_R + 0.08, 0.12, P.material(look.rgb("rock_dark"), 0.9),
                   self.root, segs=32, bevel=0.03)
        P.cylinder(name + "_wall", BASE_R, h, stone, self.root, (0, 0, 0.1), segs=32, r2=BASE_R * 0.94,
                   bevel=0.02)
        top = 0.1 + h
        floor = P.material(ACCENT[kind]["floor"], 0.8)
        P.cylinder(name + "_floor", BASE_R * 0.86, 0.05, floor, self.root, (0, 0, top - 0.03), segs=32,
                   bevel=0.0)
        rim = P.material(look.rgb("stone"), 0.85)
        if level >= 2:
            n = 10 + 2 * (level >= 4)
            for i in range(n):
                a = 2 * math.pi * (i + 0.5) / n
                r = BASE_R * 0.9
                P.box(name + "_merlon%d" % i, (0.2, 0.3, 0.2), rim, self.root,
                      (r * math.cos(a), r * math.sin(a), top + 0.08), rot=(0, 0, a), bevel=0.025)
        else:
            P.torus(name + "_rail", BASE_R * 0.9, 0.06, P.material(look.rgb("wood"), 0.7), self.root,
                    (0, 0, top + 0.04))
        band_colour = {3: "iron", 4: "brass", 5: "hero_gold"}.get(level)
        if band_colour:
            metal = P.material(look.rgb(band_colour), 0.3, 0.9)
            P.torus(name + "_band", BASE_R * 0.985, 0.035, metal, self.root, (0, 0, 0.1 + h * 0.35),
                    segs=40, ring_segs=8)
        if level >= 4:
            self._banners(name, top, level)
        door = P.material(look.rgb("wood_dark"), 0.7)
        P.box(name + "_door", (0.1, 0.3, 0.34), door, self.root, (BASE_R * 0.02, -BASE_R * 0.96, 0.27),
              rot=(0, 0, math.pi / 2), bevel=0.03)

    def _banners(self, name, top, level):
        cloth = P.material(look.rgb("hero_blue"), 0.8)
        trim = P.material(look.rgb("hero_gold"), 0.4, 0.8)
        angles = (-135, -45) if level == 4 else (-160, -110, -70, -20)
        for i, deg in enumerate(angles):
            a = math.radians(deg)
            x, y = BASE_R * 1.0 * math.cos(a), BASE_R * 1.0 * math.sin(a)
            P.box(name + "_banner%d" % i, (0.02, 0.2, 0.34), cloth, self.root, (x, y, top - 0.22),
                  rot=(0, 0, a), bevel=0.005)
            P.box(name + "_bannertop%d" % i, (0.03, 0.24, 0.03), trim, self.root, (x, y, top - 0.04),
                  rot=(0, 0, a), bevel=0.0)

    def play(self, action, t):
        pass


ACCENT = {
    "minigun": {"floor": (120, 96, 70), "metal": "iron", "trim": "steel"},
    "cannon": {"floor": (110, 84, 60), "metal": "iron_dark", "trim": "brass"},
    "tesla": {"floor": (96, 88, 110), "metal": "copper", "trim": "brass"},
    "frost": {"floor": (110, 130, 140), "metal": "steel", "trim": "ice_deep"},
}

TRIM_BY_LEVEL = {1: "iron", 2: "iron", 3: "steel", 4: "brass", 5: "hero_gold"}


class Turret:
    """Builds the kind's gun on a swivel at the top of the level's base."""

    def __init__(self, name, kind, level):
        self.kind, self.level = kind, level
        self.root = P.empty(name)
        z = 0.1 + base_height(level)
        self.swivel = P.empty(name + "_swivel", self.root, (0, 0, z))
        self.swivel.scale = (1.35, 1.35, 1.35)
        self.metal = P.material(look.rgb(ACCENT[kind]["metal"]), 0.35, 0.9)
        self.trim = P.material(look.rgb(TRIM_BY_LEVEL[level]), 0.3, 0.95)
        P.cylinder(name + "_ring", 0.42 + 0.02 * level, 0.12, self.trim, self.swivel, segs=28, bevel=0.02)
        self.gun = P.empty(name + "_gun", self.swivel, (0, 0, 0.12))
        self.flashes = []
        getattr(self, "_build_" + kind)(name)
        # The base under the turret catches its shadow without being drawn.
        base = Base(name + "_catcher", kind, level).root
        self.catchers = tuple([base] + list(base.children_recursive))
        for c in self.catchers:
            c.hide_render = True

    def _build_minigun(self, name):
        L = self.level
        P.box(name + "_housing", (0.5, 0.42, 0.3), self.metal, self.gun, (0, 0, 0.2), bevel=0.05)
        P.box(name + "_ammo", (0.3, 0.2, 0.24), P.material(look.rgb("hero_green"), 0.7), self.gun,
              (-0.15, 0.3, 0.18), bevel=0.03)
        guns = 2 if L >= 4 else 1
        self.spinners = []
        for g in range(guns):
            y = 0.0 if guns == 1 else (0.17 if g == 0 else -0.17)
            spin = P.empty(name + "_spin%d" % g, self.gun, (0.25, y, 0.22), rot=(0, math.pi / 2, 0))
            barrels = 3 + min(L, 3)
            for i in range(barrels):
                a = 2 * math.pi * i / barrels
                P.cylinder(name + "_barrel%d_%d" % (g, i), 0.035, 0.6 + 0.04 * L, self.metal, spin,
                           (0.07 * math.cos(a), 0.07 * math.sin(a), 0), segs=8, bevel=0.0)
            P.cylinder(name + "_collar%d" % g, 0.12, 0.06, self.trim, spin, (0, 0, 0.45), segs=16,
                       bevel=0.0)
            self.spinners.append(spin)
            self.flashes.append(_flash(name + "_flash%d" % g, self.gun, (0.95 + 0.04 * L, y, 0.22), 0.8))

    def _build_cannon(self, name):
        L = self.level
        P.box(name + "_carriage", (0.6, 0.5, 0.22), P.material(look.rgb("wood"), 0.7), self.gun,
              (-0.05, 0, 0.11), bevel=0.04)
        bore = 0.13 + 0.015 * L
        guns = 2 if L == 5 else 1
        self.recoil = []
        for g in range(guns):
            y = 0.0 if guns == 1 else (0.16 if g == 0 else -0.16)
            barrel = P.empty(name + "_barrel%d" % g, self.gun, (0.0, y, 0.3), rot=(0, math.pi / 2 - 0.12, 0))
            P.cylinder(name + "_tube%d" % g, bore, 0.85, self.metal, barrel, (0, 0, -0.15), r2=bore * 0.8,
                       segs=20, bevel=0.02)
            P.torus(name + "_muzzle%d" % g, bore * 0.85, 0.035, self.trim, barrel, (0, 0, 0.68), segs=20,
                    ring_segs=6)
            P.sphere(name + "_breech%d" % g, bore * 1.05, self.metal, barrel, (0, 0, -0.15))
            for b in range(min(L, 3)):
                P.torus(name + "_hoop%d_%d" % (g, b), bore * 1.0, 0.025, self.trim, barrel,
                        (0, 0, 0.05 + 0.18 * b), segs=20, ring_segs=6)
            self.recoil.append(barrel)
            self.flashes.append(_flash(name + "_flash%d" % g, barrel, (0, 0, 0.78), 1.3))
            self.flashes[-1].rotation_euler = (0, -math.pi / 2, 0)
        self.smoke = []
        puff = P.material((210, 205, 195), 0.9)
        for i in range(3):
            self.smoke.append(P.sphere(name + "_smoke%d" % i, 0.12 + 0.04 * i, puff, self.gun,
                                       (0.8 + 0.14 * i, 0.05 * i, 0.35 + 0.04 * i)))
            _no_shadow(self.smoke[-1])

    def _build_tesla(self, name):
        L = self.level
        copper = P.material(look.rgb("copper"), 0.3, 0.95)
        P.cylinder(name + "_pillar", 0.16, 0.7 + 0.05 * L, P.material(look.rgb("iron_dark"), 0.4, 0.8),
                   self.gun, segs=16, r2=0.1)
        for i in range(3 + L):
            P.torus(name + "_coil%d" % i, 0.2 - 0.01 * i, 0.035, copper, self.gun, (0, 0, 0.1 + 0.11 * i),
                    segs=20, ring_segs=6)
        top = 0.8 + 0.05 * L
        self.orb_idle = P.sphere(name + "_orb", 0.17 + 0.01 * L, P.material(look.rgb("glow_blue"), 0.1, 0.0,
                                                                         emit=1.5), self.gun, (0, 0, top))
        self.orb_fire = P.sphere(name + "_orbfire", 0.2 + 0.01 * L, P.material((200, 240, 255), 0.1, 0.0,
                                                                           emit=12.0), self.gun, (0, 0, top))
        P.box(name + "_horn", (0.36, 0.06, 0.06), copper, self.gun, (0.26, 0, top - 0.1),
              rot=(0, 0.3, 0), bevel=0.01)
        self.sparks = []
        arc = P.material((220, 245, 255), 0.2, 0.0, emit=10.0)
        for i in range(4):
            a = 2 * math.pi * i / 4 + 0.4
            self.sparks.append(P.box(name + "_spark%d" % i, (0.34, 0.025, 0.025), arc, self.gun,
                                     (0.25 * math.cos(a), 0.25 * math.sin(a), top + 0.05),
                                     rot=(0.5 * i, 0.7, a), bevel=0.0))
            _no_shadow(self.sparks[-1])

    def _build_frost(self, name):
        L = self.level
        tank = P.material(look.rgb("ice_deep"), 0.25, 0.3)
        P.cylinder(name + "_tank", 0.24 + 0.01 * L, 0.42, tank, self.gun, (-0.12, 0, 0.02), segs=20, bevel=0.04)
        P.sphere(name + "_tankcap", 0.24 + 0.01 * L, tank, self.gun, (-0.12, 0, 0.44), cut=0.0,
                 scale=(1, 1, 0.6))
        nozzle = P.empty(name + "_nozzle", self.gun, (0.05, 0, 0.3), rot=(0, math.pi / 2, 0))
        P.cylinder(name + "_pipe", 0.09, 0.6 + 0.04 * L, self.metal, nozzle, segs=14, r2=0.12)
        for b in range(min(L, 3)):
            P.torus(name + "_band%d" % b, 0.11, 0.025, self.trim, nozzle, (0, 0, 0.15 + 0.16 * b), segs=16,
                    ring_segs=6)
        crystal = P.material(look.rgb("ice"), 0.05, 0.0, emit=0.6)
        for i in range(2 + L // 2):
            a = 2 * math.pi * i / (2 + L // 2)
            P.cylinder(name + "_crystal%d" % i, 0.07, 0.28, crystal, self.gun,
                       (-0.12 + 0.12 * math.cos(a), 0.12 * math.sin(a), 0.5), r2=0.0, segs=6,
                       rot=(0.25 * math.sin(a), 0.25 * math.cos(a), 0), bevel=0.0)
        self.frost_idle = P.material(look.rgb("glow_blue"), 0.1, 0.0, emit=2.0)
        self.mist = []
        mist = P.material((225, 245, 255), 0.3, 0.0, emit=3.0)
        for i in range(3):
            self.mist.append(P.sphere(name + "_mist%d" % i, 0.1 + 0.05 * i, mist, self.gun,
                                      (0.7 + 0.04 * L + 0.16 * i, 0.04 * (i % 2), 0.28)))
            _no_shadow(self.mist[-1])

    def play(self, action, t):
        firing = action == "fire"
        frame = int(round(t * 2)) if firing else -1
        for f in self.flashes:
            P.show(f, firing)
            s = 1.0 if frame == 0 else 0.6
            f.scale = (s, s, s)
        kind = self.kind
        if kind == "minigun":
            for spin in self.spinners:
                spin.rotation_euler = (0, math.pi / 2, (frame + 1) * 0.5 if firing else 0.0)
        elif kind == "cannon":
            for barrel in self.recoil:
                barrel.location.x = (-0.12 if frame == 0 else -0.05) if firing else 0.0
            for i, s in enumerate(self.smoke):
                s.hide_render = not (firing and frame >= 1)
        elif kind == "tesla":
            self.orb_idle.hide_render = firing
            self.orb_fire.hide_render = not firing
            # The two firing pictures are posed at frames 0 and 2: each shows the
            # other half of the arcs, so the discharge flickers.
            for i, s in enumerate(self.sparks):
                s.hide_render = not firing or (i + min(frame, 1)) % 2 == 1
        elif kind == "frost":
            for i, m in enumerate(self.mist):
                m.hide_render = not firing or (frame == 0 and i == 2)


def _level_of(unit):
    digits = "".join(ch for ch in unit if ch.isdigit())
    return int(digits[:1])


def _kind_of(unit):
    return "".join(ch for ch in unit.split("_")[0] if not ch.isdigit())


def make_tower_part(unit):
    kind, level = _kind_of(unit), _level_of(unit)
    if unit.endswith("_base"):
        return Base(unit, kind, level)
    return Turret(unit, kind, level)


MAKERS = {}
LEVEL_MAKERS = {kind: make_tower_part for kind in ("minigun", "cannon", "tesla", "frost")}
