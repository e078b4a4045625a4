#!/usr/bin/python3 -B
"""Writes the routes and build slots of a level file from the level's
description, the one `maps.py` paints the level's picture from, so creeps
walk where the roads are drawn.

    tools/art/level_file.py 1           # levels/level1.json -> assets/ini/maps/map0.xml
    tools/art/level_file.py             # every described level
    tools/art/level_file.py --check     # fails when a file is not what it would write

Level N's description is `levels/levelN.json` and its file `ini/maps/map<N-1>.xml`
(the game counts levels from 0, pictures from 1). Only the file's "routes"
and "towerplaces" elements are written; everything else in it (modes, waves,
decorations) is kept as it stands, and a file without them gets them at the
end of its root element.

Each route's main lane follows the curve the painter lays the road along
(the same Catmull-Rom spline through the description's points), thinned to
the points that keep it within a point of that curve; the left and
right lanes run beside it, on the road for earth routes. Routes are indexed
in the description's order. Needs only Python's standard library.
"""

import argparse
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MAP_H = 768
# Samples per stretch between two description points, as the painter takes.
STEPS = 12
# How far the thinned lane may stray from the painted curve, in points.
TOLERANCE = 1.0
# Distance of the side lanes from the main one: on the road's two worn ruts
# for earth routes (the road is 60 points wide), a looser file in the sky.
LANE_OFFSET = {"earth": 11.0, "sky": 28.0, "sea": 20.0}


def smooth(points):
    """The painter's Catmull-Rom curve through the points, in its picture
    space (y down), turned back into map points (y up)."""
    pts = [(x, MAP_H - 1 - y) for x, y in points]
    pts = [pts[0]] + pts + [pts[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1:i + 3]
        for k in range(STEPS):
            t = k / STEPS
            out.append(tuple(0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t
                                    + (-a + 3 * b - 3 * c + d) * t ** 3)
                             for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(pts[-2])
    return [(x, MAP_H - 1 - y) for x, y in out]


def _off_segment(p, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return math.hypot(p[0] - ax, p[1] - ay)
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length2))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (ay + t * dy))


def thin(points):
    """Douglas-Peucker: the fewest points that stay within TOLERANCE."""
    if len(points) < 3:
        return list(points)
    worst, at = 0.0, 0
    for i in range(1, len(points) - 1):
        d = _off_segment(points[i], points[0], points[-1])
        if d > worst:
            worst, at = d, i
    if worst <= TOLERANCE:
        return [points[0], points[-1]]
    return thin(points[:at + 1])[:-1] + thin(points[at:])


def beside(points, offset):
    """The lane `offset` points to the left of the walking direction (right
    for a negative offset), each point pushed along the mean of the normals
    of the stretches it joins."""
    out = []
    for i, (x, y) in enumerate(points):
        nx = ny = 0.0
        for a, b in ((i - 1, i), (i, i + 1)):
            if 0 <= a and b < len(points):
                dx, dy = points[b][0] - points[a][0], points[b][1] - points[a][1]
                length = math.hypot(dx, dy) or 1.0
                nx, ny = nx - dy / length, ny + dx / length
        length = math.hypot(nx, ny) or 1.0
        out.append((x + nx / length * offset, y + ny / length * offset))
    return out


def _number(v):
    text = "%.1f" % v
    return text[:-2] if text.endswith(".0") else text


def _lane(tag, points, indent):
    inner = indent + "    "
    rows = "".join('%s<point x="%s" y="%s"/>\n' % (inner, _number(x), _number(y)) for x, y in points)
    return "%s<%s>\n%s%s</%s>\n" % (indent, tag, rows, indent, tag)


def _origin(desc, indent):
    return ("%s<!-- Written by tools/art/level_file.py from %s: change the description"
            " and run the script. -->\n" % (indent, os.path.relpath(desc["file"], ROOT)))


def routes_xml(desc, indent="    "):
    out = "%s<routes>\n" % indent + _origin(desc, indent + "    ")
    for index, route in enumerate(desc["routes"]):
        main = thin(smooth(route["main"]))
        offset = LANE_OFFSET[route["type"]]
        out += '%s    <route name="%d" type="%s">\n' % (indent, index, route["type"])
        deeper = indent + "        "
        out += _lane("main", main, deeper)
        out += _lane("left", beside(main, offset), deeper)
        out += _lane("right", beside(main, -offset), deeper)
        out += "%s    </route>\n" % indent
    return out + "%s</routes>\n" % indent


def places_xml(desc, indent="    "):
    rows = "".join('%s    <place x="%s" y="%s" active="%s"/>\n'
                   % (indent, _number(x), _number(y), "yes" if active else "no")
                   for x, y, active in desc["slots"])
    return "%s<towerplaces>\n%s%s%s</towerplaces>\n" % (indent, _origin(desc, indent + "    "), rows, indent)


def _put(text, tag, block):
    pattern = re.compile(r"^[ \t]*<%s>.*?</%s>[ \t]*\n" % (tag, tag), re.S | re.M)
    if pattern.search(text):
        return pattern.sub(lambda _: block, text, count=1)
    closing = text.rindex("</")
    return text[:closing] + block + text[closing:]


def level_file(number, text):
    path = os.path.join(HERE, "levels", "level%d.json" % number)
    with open(path) as f:
        desc = json.load(f)
    desc["file"] = path
    text = _put(text, "routes", routes_xml(desc))
    return _put(text, "towerplaces", places_xml(desc))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("levels", type=int, nargs="*", help="level numbers, from 1 (default: every described level)")
    ap.add_argument("--check", action="store_true", help="change nothing; fail on a file out of date")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = ap.parse_args()
    described = sorted(int(m.group(1)) for m in
                       (re.fullmatch(r"level(\d+)\.json", n) for n in os.listdir(os.path.join(HERE, "levels")))
                       if m)
    unknown = [n for n in args.levels if n not in described]
    if unknown:
        ap.error("no level %s is described; the levels are %s"
                 % (", ".join(map(str, unknown)), ", ".join(map(str, described))))
    stale = []
    for number in args.levels or described:
        path = os.path.join(args.assets, "ini", "maps", "map%d.xml" % (number - 1))
        with open(path) as f:
            old = f.read()
        new = level_file(number, old)
        if new == old:
            continue
        if args.check:
            stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(new)
            print("level_file: wrote %s" % path)
    for path in stale:
        print("level_file: %s is not what levels/ describes; run tools/art/level_file.py" % path,
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
