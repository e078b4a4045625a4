"""The four towers in five levels: a round stone base and a turning turret.

Base and turret are separate pictures with the same ground point, so the
game draws the base once and turns only the turret. Each level adds a part
a player sees at game size: a wooden rail, then crenels, an overhanging
parapet with a flag, banners, a taller wall with gold spikes and a second
flag; the gun grows with the tower and gains barrels, bore and rarer metals.
Each kind keeps its own accent colour so a player tells the towers apart at
a glance. A shot lights its muzzle with its own kind of flash: powder fire,
frost mist or branching arcs.
"""

import math
import random

import look
import parts as P

BASE_R = 1.0


def base_height(level):
    return 0.5 + 0.11 * level


def turret_scale(level):
    """Guns grow with the tower, so a level reads by its size as well as by
    its parts."""
    return 1.25 + 0.035 * (level - 1)


# What a shot of each kind gives off round the muzzle: hot core, coloured
# blades and halo, in sRGB.
FLASH = {
    "powder": {"core": (255, 248, 215), "blade": (255, 168, 52), "halo": (255, 110, 30)},
    "frost": {"core": (236, 250, 255), "blade": (150, 214, 255), "halo": (120, 190, 240)},
}


def _flash(name, parent, loc, size, kind="powder"):
    """A muzzle flash: a white-hot core inside coloured blades and a
    see-through halo that falls off into the ground."""
    colours = FLASH[kind]
    f = P.empty(name, parent, loc)
    blade = P.glow_material(colours["blade"], 1.6, 0.95)
    for i in range(3):
        a = math.pi * i / 3
        P.prism(name + "_blade%d" % i, [(0, -0.07 * size), (0.5 * size, 0), (0, 0.07 * size)], 0.02,
                blade, f, rot=(a, 0, 0), bevel=0.0)
    P.sphere(name + "_halo", 0.24 * size, P.glow_material(colours["halo"], 1.3, 0.4), f,
             (0.08 * size, 0, 0), scale=(1.5, 1, 1))
    P.sphere(name + "_core", 0.09 * size, P.glow_material(colours["core"], 3.0, 1.0), f, scale=(1.4, 1, 1))
    _no_shadow(f)
    return f


def _no_shadow(obj):
    """Light and smoke of a shot throw no shadow: it would float apart from
    the gun as a stray blot."""
    for o in [obj] + list(obj.children_recursive):
        o.visible_shadow = False


class Base:
    def __init__(self, name, kind, level, catcher=False):
        """`catcher`: the base only catches the turret's shadow; what stands
        above the parapet (flags, spikes) is left out, or the shadow falling
        on it would show outside the turret picture's box."""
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
        if level >= 3:
            # A corbelled parapet overhangs the wall: the silhouette widens at the top.
            P.cylinder(name + "_corbel", BASE_R * 1.06, 0.12, rim, self.root, (0, 0, top - 0.1), segs=32,
                       r2=BASE_R * 1.08, bevel=0.02)
            for i, deg in enumerate(() if catcher else (150,) if level < 5 else (150, 30)):
                self._flag(name + "_flag%d" % i, top, math.radians(deg), level)
        if level >= 4:
            self._banners(name, top, level)
        if level == 5 and not catcher:
            gold = P.material(look.rgb("hero_gold"), 0.3, 0.9)
            for i in range(12):
                a = 2 * math.pi * (i + 0.5) / 12
                P.cylinder(name + "_spike%d" % i, 0.06, 0.16, gold, self.root,
                           (BASE_R * 0.9 * math.cos(a), BASE_R * 0.9 * math.sin(a), top + 0.18), r2=0.0,
                           segs=8, bevel=0.0)
        door = P.material(look.rgb("wood_dark"), 0.7)
        P.box(name + "_door", (0.1, 0.3, 0.34), door, self.root, (BASE_R * 0.02, -BASE_R * 0.96, 0.27),
              rot=(0, 0, math.pi / 2), bevel=0.03)

    def _flag(self, name, top, a, level):
        """A pole with a pennant on the back of the parapet, where it hides
        no part of the gun."""
        x, y = BASE_R * 0.86 * math.cos(a), BASE_R * 0.86 * math.sin(a)
        pole = 0.75 + 0.1 * (level - 3)
        P.cylinder(name + "_pole", 0.025, pole, P.material(look.rgb("wood_dark"), 0.7), self.root,
                   (x, y, top), segs=8, bevel=0.0)
        P.prism(name + "_cloth", [(0, 0), (0.34, -0.07), (0, -0.16)], 0.02, P.material(look.rgb("hero_blue"), 0.8),
                self.root, (x, y, top + pole), bevel=0.0)
        P.sphere(name + "_knob", 0.04, P.material(look.rgb("hero_gold"), 0.3, 0.9), self.root,
                 (x, y, top + pole + 0.02))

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
        k = turret_scale(level)
        self.swivel.scale = (k, k, k)
        self.metal = P.material(look.rgb(ACCENT[kind]["metal"]), 0.35, 0.9)
        self.trim = P.material(look.rgb(TRIM_BY_LEVEL[level]), 0.3, 0.95)
        # The swivel is dark iron at every level: trim shows on the gun, and a
        # gold disc under it would make the whole turret read as gold.
        P.cylinder(name + "_ring", 0.42 + 0.02 * level, 0.12, P.material(look.rgb("iron_dark"), 0.4, 0.8),
                   self.swivel, segs=28, bevel=0.02)
        P.torus(name + "_ringtrim", 0.42 + 0.02 * level, 0.025, self.trim, self.swivel, (0, 0, 0.12), segs=28,
                ring_segs=6)
        self.gun = P.empty(name + "_gun", self.swivel, (0, 0, 0.12))
        self.flashes = []
        getattr(self, "_build_" + kind)(name)
        # The base under the turret catches its shadow without being drawn.
        base = Base(name + "_catcher", kind, level, catcher=True).root
        self.catchers = tuple([base] + list(base.children_recursive))
        for c in self.catchers:
            c.hide_render = True

    def _build_minigun(self, name):
        L = self.level
        P.box(name + "_housing", (0.5, 0.42, 0.3), self.metal, self.gun, (0, 0, 0.2), bevel=0.05)
        P.box(name + "_ammo", (0.3, 0.2, 0.24), P.material(look.rgb("olive"), 0.7), self.gun,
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
        P.box(name + "_carriage", (0.6, 0.5, 0.22), P.material(look.rgb("wood_dark"), 0.7), self.gun,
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
            self.flashes.append(_flash(name + "_flash%d" % g, barrel, (0, 0, 0.8), 1.4))
            self.flashes[-1].rotation_euler = (0, -math.pi / 2, 0)
        self.smoke = []
        # Powder smoke: grey puffs, thinner the further they drift.
        for i in range(4):
            puff = P.glow_material((205 - 14 * i, 200 - 14 * i, 190 - 14 * i), 1.0, 0.95 - 0.15 * i)
            self.smoke.append(P.sphere(name + "_smoke%d" % i, 0.1 + 0.035 * i, puff, self.gun,
                                       (0.78 + 0.11 * i, 0.06 * (i % 2) - 0.03, 0.34 + 0.04 * i)))
            _no_shadow(self.smoke[-1])

    def _build_tesla(self, name):
        L = self.level
        copper = P.material(look.rgb("copper"), 0.3, 0.95)
        P.cylinder(name + "_pillar", 0.16, 0.7 + 0.02 * L, P.material(look.rgb("iron_dark"), 0.4, 0.8),
                   self.gun, segs=16, r2=0.1)
        for i in range(3 + L):
            P.torus(name + "_coil%d" % i, 0.2 - 0.01 * i, 0.035, copper, self.gun, (0, 0, 0.1 + 0.09 * i),
                    segs=20, ring_segs=6)
        top = 0.72 + 0.02 * L
        self.orb_idle = P.sphere(name + "_orb", 0.17 + 0.01 * L, P.material(look.rgb("glow_blue"), 0.1, 0.0,
                                                                         emit=1.5), self.gun, (0, 0, top))
        self.orb_fire = P.empty(name + "_orbfire", self.gun, (0, 0, top))
        P.sphere(name + "_orbcore", 0.08, P.glow_material((240, 252, 255), 3.0, 1.0), self.orb_fire)
        P.sphere(name + "_orbmid", 0.16 + 0.01 * L, P.glow_material((120, 200, 255), 1.3, 0.8), self.orb_fire)
        P.sphere(name + "_orbhalo", 0.24 + 0.01 * L, P.glow_material((70, 140, 255), 1.0, 0.35), self.orb_fire)
        _no_shadow(self.orb_fire)
        P.box(name + "_horn", (0.36, 0.06, 0.06), copper, self.gun, (0.26, 0, top - 0.1),
              rot=(0, 0.3, 0), bevel=0.01)
        self.sparks = [self._arc(name + "_arc%d" % i, top, i) for i in range(6)]

    def _arc(self, name, top, i):
        """One discharge: a jagged bolt from the orb with a side branch, a
        bright core inside a wider glow, drawn from a seeded generator."""
        rng = random.Random(7000 + 31 * i + self.level)
        core = P.glow_material((200, 236, 255), 2.0, 1.0)
        halo = P.glow_material((80, 160, 255), 1.5, 0.5)
        arc = P.empty(name, self.gun, (0, 0, top))
        a = 2 * math.pi * i / 6 + rng.uniform(-0.3, 0.3)
        reach = rng.uniform(0.6, 0.8)
        end = (reach * math.cos(a), reach * math.sin(a), rng.uniform(-0.35, 0.05))
        points = _zigzag(rng, (0, 0, 0), end, 4, 0.09)
        k = rng.randrange(1, 3)
        fork = (points[k][0] + 0.22 * math.cos(a + 0.9), points[k][1] + 0.22 * math.sin(a + 0.9),
                points[k][2] + 0.12)
        for n, line in enumerate((points, _zigzag(rng, points[k], fork, 2, 0.05))):
            for j, (p, q) in enumerate(zip(line, line[1:])):
                _rod(name + "_c%d_%d" % (n, j), p, q, 0.025 if n == 0 else 0.018, core, arc)
                _rod(name + "_h%d_%d" % (n, j), p, q, 0.065 if n == 0 else 0.045, halo, arc)
        _no_shadow(arc)
        return arc

    def _build_frost(self, name):
        """A frost cannon: a wide-mouthed barrel fed from a coolant tank on
        its back, rimed with ice."""
        L = self.level
        steel = self.metal
        ice = P.material(look.rgb("ice_deep"), 0.2, 0.2)
        rime = P.material(look.rgb("ice"), 0.3, 0.0, emit=0.4)
        P.box(name + "_carriage", (0.56, 0.46, 0.2), P.material(look.rgb("iron_dark"), 0.5, 0.7), self.gun,
              (-0.04, 0, 0.1), bevel=0.04)
        tanks = (0.0,) if L < 4 else (0.13, -0.13)
        for i, y in enumerate(tanks):
            r = 0.13 if len(tanks) == 1 else 0.1
            P.cylinder(name + "_tank%d" % i, r, 0.42, ice, self.gun, (-0.42, y, 0.36), rot=(0, math.pi / 2, 0),
                       segs=18, bevel=0.03, base=False)
            for dx in (-0.2, 0.2):
                P.cylinder(name + "_cap%d_%d" % (i, dx > 0), r + 0.02, 0.05, self.trim, self.gun,
                           (-0.42 + dx, y, 0.36), rot=(0, math.pi / 2, 0), segs=18, bevel=0.01, base=False)
        nozzle = P.empty(name + "_nozzle", self.gun, (0.0, 0, 0.3), rot=(0, math.pi / 2 - 0.08, 0))
        length = 0.52 + 0.04 * L
        bore = 0.1 + 0.01 * L
        P.sphere(name + "_breech", bore * 1.5, steel, nozzle, (0, 0, -0.06))
        P.cylinder(name + "_barrel", bore, length, steel, nozzle, segs=18, r2=bore * 0.9, bevel=0.02)
        P.cylinder(name + "_bell", bore * 0.9, 0.13, steel, nozzle, (0, 0, length), r2=bore * 1.6, segs=18,
                   bevel=0.02)
        for b in range(1 + (L + 1) // 2):
            P.torus(name + "_band%d" % b, bore * 1.05, 0.03, ice, nozzle,
                    (0, 0, 0.12 + (length - 0.2) * b / max(1, (L + 1) // 2)), segs=18, ring_segs=6)
        # Icicles hang under the mouth: the gun is cold to the touch.
        for i in range(3):
            P.cylinder(name + "_icicle%d" % i, 0.035, 0.14 + 0.04 * (i % 2), rime, nozzle,
                       (bore * 1.3, (i - 1) * bore * 0.7, length + 0.06), rot=(0, math.pi / 2, 0), r2=0.0,
                       segs=6, bevel=0.0)
        self.flashes.append(_flash(name + "_flash", nozzle, (0, 0, length + 0.12), 0.9, "frost"))
        self.flashes[-1].rotation_euler = (0, -math.pi / 2, 0)
        self.mist = []
        for i in range(3):
            mist = P.glow_material((170, 218, 255), 1.1, 0.55 - 0.12 * i)
            self.mist.append(P.sphere(name + "_mist%d" % i, 0.1 + 0.04 * i, mist, self.gun,
                                      (0.78 + 0.03 * L + 0.12 * i, 0.05 * (i % 2), 0.3 + 0.03 * i)))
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
            P.show(self.orb_fire, firing)
            # The two firing pictures are posed at frames 0 and 2: each shows the
            # other half of the arcs, so the discharge flickers.
            for i, s in enumerate(self.sparks):
                P.show(s, firing and (i + min(frame, 1)) % 2 == 0)
        elif kind == "frost":
            for i, m in enumerate(self.mist):
                m.hide_render = not firing or (frame == 0 and i == 2)


def _zigzag(rng, start, end, pieces, jitter):
    """Points from start to end, the inner ones pushed aside at random."""
    out = [start]
    for k in range(1, pieces):
        t = k / pieces
        out.append(tuple(a + (b - a) * t + rng.uniform(-jitter, jitter) for a, b in zip(start, end)))
    return out + [end]


def _rod(name, p, q, r, mat, parent):
    """A thin cylinder from p to q."""
    from mathutils import Vector
    d = Vector(q) - Vector(p)
    rot = d.to_track_quat("Z", "Y").to_euler()
    return P.cylinder(name, r, d.length, mat, parent, p, tuple(rot), segs=6, bevel=0.0)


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
