"""Remakes every picture of the game's assets from code.

Steps: Blender renders each unit of the catalogue (one single-threaded
process per unit, several at once), `compose.py` joins the passes, `pack.py`
writes the unit sheets, then the effects, the interface kit, the maps and the
front end's screens are painted. With `--check` everything is built twice into scratch folders and
any file whose pixels differ fails the run.

Usage: build.py [--check] [--jobs N] [--out DIR] [--work DIR] [--reuse-renders]
                [--only PART...]

`--only` builds some parts and leaves the rest of the output alone: sheets
of the catalogue by path (images/units/creeps) and the painters "effects",
"interface", "maps", "tutorial", "frontend" and "pages". With `--check` it checks just those, which is quick.

`--reuse-renders` skips Blender and composes the frames already rendered in
the work folder: quick when only compositing, packing or painting changed.
"""

import argparse
import concurrent.futures
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402


# The folders under the assets that this pipeline writes and so may clear.
OWNED_FOLDERS = ("images/units", "images/towers", "images/effects", "images/gamescene", "images/map",
                 "images/maps", "images/ui", "images/heroroom", "images/maings", "images/laboratory",
                 "images/itemshop", "images/pages")


# The front end and the rooms cut figures from the unit and tower sheets:
# they paint last, but for the shared pages, made of what the others painted.
PAINTERS = ("effects", "interface", "levelhud", "bonusitems", "maps", "tutorial", "frontend", "rooms", "pages")


class BuildError(Exception):
    pass


def parts(only):
    """The catalogue's sheets (path -> units) and the painters to build:
    all of them, or those `only` names."""
    sheets = catalogue.sheets()
    if only is None:
        return sheets, PAINTERS
    unknown = [p for p in only if p not in sheets and p not in PAINTERS]
    if unknown:
        raise BuildError("no part named %s; parts are %s"
                         % (", ".join(unknown), ", ".join(list(sheets) + list(PAINTERS))))
    return {s: units for s, units in sheets.items() if s in only}, tuple(p for p in PAINTERS if p in only)


def render_unit(unit, work):
    out = os.path.join(work, "render", unit)
    shutil.rmtree(out, ignore_errors=True)
    log = os.path.join(work, "logs", unit + ".log")
    os.makedirs(os.path.dirname(log), exist_ok=True)
    cmd = ["blender", "-b", "--factory-startup", "-t", "1", "-noaudio", "--python-exit-code", "1",
           "-P", os.path.join(HERE, "blender", "render_unit.py"), "--", unit, out]
    with open(log, "w") as f:
        code = subprocess.call(cmd, stdout=f, stderr=subprocess.STDOUT, cwd=work)
    if code != 0:
        with open(log) as f:
            tail = f.read()[-2000:]
        raise BuildError("render of %s failed, see %s:\n%s" % (unit, log, tail))
    return unit


def render_all(work, jobs, units):
    # Only the units and towers are rendered: painting maps or the interface
    # needs no Blender.
    if units and shutil.which("blender") is None:
        raise BuildError("blender is missing; run tools/install-deps.sh --art")
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(render_unit, u, work) for u in units]
        for fut in concurrent.futures.as_completed(futures):
            print("art: rendered %s" % fut.result(), flush=True)


def read_box(path):
    with open(path) as f:
        return tuple(int(v) for v in f.read().split())


def compose_and_pack(work, out, sheets):
    import compose
    import pack
    import pages
    units = catalogue.units()
    for sheet, names in sheets.items():
        frames = []
        boxes = {}
        for unit in names:
            src = os.path.join(work, "render", unit)
            expected = list(catalogue.frame_names(unit, units[unit]))
            for name in expected:
                stem = os.path.join(src, name[:-4])
                if not os.path.exists(stem + ".obj.png") or not os.path.exists(stem + ".box"):
                    raise BuildError("%s: frame %s was not rendered" % (unit, name))
                boxes[name] = read_box(stem + ".box")
                try:
                    frames.append((name, compose.compose(stem + ".obj.png", stem + ".shd.png")))
                except ValueError as e:
                    raise BuildError(str(e))
        files = catalogue.SHEET_FILES.get(sheet, [])
        frames += [(name, pages.picture(out, name)) for name in files]
        try:
            pack.pack(os.path.join(out, sheet), frames, boxes, whole=files)
        except pack.PackError as e:
            raise BuildError(str(e))
        print("art: packed %s (%d frames)" % (sheet, len(frames)), flush=True)


def paint(out, painters):
    import bonus_items
    import effects
    import frontend
    import level_hud
    import maps
    import pages
    import rooms
    import tutorial
    import ui
    painter = {"effects": effects.build, "interface": ui.build, "levelhud": level_hud.build,
               "bonusitems": bonus_items.build, "maps": maps.build, "tutorial": tutorial.build,
               "frontend": frontend.build, "rooms": rooms.build, "pages": pages.build}
    for name in painters:
        painter[name](out)
        print("art: painted the %s" % name, flush=True)


def build(out, work, jobs, reuse_renders=False, only=None):
    sheets, painters = parts(only)
    os.makedirs(work, exist_ok=True)
    if not reuse_renders:
        render_all(work, jobs, [u for names in sheets.values() for u in names])
    if only is None:
        # Pictures of an earlier build must not outlive a renamed sheet.
        for folder in OWNED_FOLDERS:
            shutil.rmtree(os.path.join(out, folder), ignore_errors=True)
    compose_and_pack(work, out, sheets)
    paint(out, painters)


def files_under(root):
    out = []
    for base, _, names in os.walk(root):
        for n in names:
            out.append(os.path.relpath(os.path.join(base, n), root))
    return sorted(out)


def differences(a, b):
    from PIL import Image, ImageChops
    fa, fb = files_under(a), files_under(b)
    problems = ["only in one build: %s" % n for n in sorted(set(fa) ^ set(fb))]
    for name in sorted(set(fa) & set(fb)):
        pa, pb = os.path.join(a, name), os.path.join(b, name)
        if name.endswith(".png"):
            ia, ib = Image.open(pa).convert("RGBA"), Image.open(pb).convert("RGBA")
            if ia.size != ib.size:
                problems.append("sizes differ: %s" % name)
                continue
            # Every channel counts: getbbox() of an RGBA picture looks at alpha alone.
            diff = ImageChops.difference(ia, ib)
            worst = max(hi for _, hi in diff.getextrema())
            if worst:
                count = sum(1 for px in diff.getdata() if any(px))
                problems.append("pixels differ: %s (%d pixels, by up to %d levels)" % (name, count, worst))
            elif not filecmp.cmp(pa, pb, shallow=False):
                problems.append("bytes differ: %s" % name)
        elif not filecmp.cmp(pa, pb, shallow=False):
            problems.append("bytes differ: %s" % name)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true", help="build twice and compare")
    ap.add_argument("--jobs", type=int, default=4, help="Blender processes at once")
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "art"))
    ap.add_argument("--reuse-renders", action="store_true", help="compose the existing renders")
    ap.add_argument("--only", nargs="+", metavar="PART", help="build only these sheets or painters")
    args = ap.parse_args()
    if args.check and args.reuse_renders:
        sys.exit("art: --check renders from scratch; it does not reuse renders")
    try:
        if not args.check:
            build(args.out, args.work, args.jobs, args.reuse_renders, args.only)
            return
        scratch = tempfile.mkdtemp(prefix="art-check-", dir=os.path.dirname(args.work))
        try:
            runs = []
            for i in (1, 2):
                out = os.path.join(scratch, "out%d" % i)
                build(out, os.path.join(scratch, "work%d" % i), args.jobs, only=args.only)
                runs.append(out)
            problems = differences(*runs)
            if problems:
                raise BuildError("the two builds differ:\n  " + "\n  ".join(problems))
            print("art: both builds are identical (%d files)" % len(files_under(runs[0])))
            stale = [p for p in differences(runs[0], args.out) if "only in one build" not in p]
            if stale:
                print("art: note: the committed assets differ from a fresh build:\n  " + "\n  ".join(stale))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    except BuildError as e:
        sys.exit("art: %s" % e)


if __name__ == "__main__":
    main()
