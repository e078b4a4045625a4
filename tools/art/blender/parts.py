"""Mesh building blocks for the game's models, made with bmesh.

Every model is an assembly of these few shapes under pivot empties: a limb is
a shape parented to a joint, and posing a frame means turning joints. Shapes
get a small bevel and smooth shading so the sun catches their edges the way
it does on painted miniatures.
"""

import math

import bmesh
import bpy

from stage import linear_rgba

_materials = {}


def material(rgb, rough=0.6, metal=0.0, emit=0.0, name=None):
    """A principled material of an sRGB colour; cached by its settings."""
    key = (tuple(rgb), rough, metal, emit)
    if key in _materials:
        return _materials[key]
    mat = bpy.data.materials.new(name or "m%d" % len(_materials))
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = linear_rgba(rgb)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    # Little specular: figures should read as painted, not as glossy plastic.
    bsdf.inputs["Specular"].default_value = 0.15
    if emit > 0.0:
        bsdf.inputs["Emission"].default_value = linear_rgba(rgb)
        bsdf.inputs["Emission Strength"].default_value = emit
        # Glowing parts light nothing around them: sampled as lights they
        # made the shadow pass differ slightly from run to run.
        mat.cycles.sample_as_light = False
    _materials[key] = mat
    return mat


def glow_material(rgb, strength, opacity):
    """Light without a body: coloured emission seen through, for flashes,
    mist and arcs. Below full opacity the glow lets the ground show, so a
    flash fades into its colour instead of ending in a white disc."""
    key = ("glow", tuple(rgb), strength, opacity)
    if key in _materials:
        return _materials[key]
    mat = bpy.data.materials.new("glow%d" % len(_materials))
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    nodes.remove(nodes["Principled BSDF"])
    emission = nodes.new("ShaderNodeEmission")
    emission.inputs["Color"].default_value = linear_rgba(rgb)
    emission.inputs["Strength"].default_value = strength
    clear = nodes.new("ShaderNodeBsdfTransparent")
    mix = nodes.new("ShaderNodeMixShader")
    # Thickest where the surface faces the camera, fading to nothing at the
    # silhouette: a glow falls off instead of ending in a hard rim.
    facing = nodes.new("ShaderNodeLayerWeight")
    facing.inputs["Blend"].default_value = 0.5
    inner = nodes.new("ShaderNodeMath")
    inner.operation = "SUBTRACT"
    inner.inputs[0].default_value = 1.0
    soft = nodes.new("ShaderNodeMath")
    soft.operation = "POWER"
    soft.inputs[1].default_value = 1.5
    fade = nodes.new("ShaderNodeMath")
    fade.operation = "MULTIPLY"
    fade.inputs[1].default_value = opacity
    links.new(facing.outputs["Facing"], inner.inputs[1])
    links.new(inner.outputs["Value"], soft.inputs[0])
    links.new(soft.outputs["Value"], fade.inputs[0])
    links.new(fade.outputs["Value"], mix.inputs["Fac"])
    links.new(clear.outputs["BSDF"], mix.inputs[1])
    links.new(emission.outputs["Emission"], mix.inputs[2])
    links.new(mix.outputs["Shader"], nodes["Material Output"].inputs["Surface"])
    mat.cycles.sample_as_light = False
    mat.blend_method = "BLEND"
    _materials[key] = mat
    return mat


def brick_material(stone, dark, mortar, brick=(0.34, 0.17)):
    """Stone courses for round walls; the mesh's u runs round the wall."""
    key = ("brick", tuple(stone), tuple(dark), tuple(mortar), brick)
    if key in _materials:
        return _materials[key]
    mat = bpy.data.materials.new("brick%d" % len(_materials))
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.8
    bsdf.inputs["Specular"].default_value = 0.25
    coords = nodes.new("ShaderNodeUVMap")
    tex = nodes.new("ShaderNodeTexBrick")
    tex.inputs["Color1"].default_value = linear_rgba(stone)
    tex.inputs["Color2"].default_value = linear_rgba(dark)
    tex.inputs["Mortar"].default_value = linear_rgba(mortar)
    tex.inputs["Scale"].default_value = 1.0
    tex.inputs["Mortar Size"].default_value = 0.018
    tex.inputs["Mortar Smooth"].default_value = 0.3
    tex.inputs["Brick Width"].default_value = brick[0]
    tex.inputs["Row Height"].default_value = brick[1]
    tex.offset = 0.5
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.6
    bump.invert = True
    links.new(coords.outputs["UV"], tex.inputs["Vector"])
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    links.new(tex.outputs["Fac"], bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
    _materials[key] = mat
    return mat


def show(obj, visible):
    """Shows or hides an object with everything parented to it."""
    for o in [obj] + list(obj.children_recursive):
        o.hide_render = not visible


def empty(name, parent=None, loc=(0, 0, 0), rot=(0, 0, 0)):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.location = loc
    obj.rotation_euler = rot
    return obj


def _canonical(bm):
    """The same mesh with vertices sorted by position and faces by their
    vertices. Some bmesh operators (the sphere's weld of its seam) order
    their output by memory address, which changes from run to run; vertex
    normals summed in another face order then differ in the last bit and
    shift a shaded pixel by a level."""
    uv = bm.loops.layers.uv.active
    verts = sorted(bm.verts, key=lambda v: tuple(v.co))
    index = {v: i for i, v in enumerate(verts)}
    if len({tuple(v.co) for v in verts}) != len(verts):
        raise ValueError("two vertices of one mesh share a position")
    faces = []
    for f in bm.faces:
        loops = [(index[l.vert], tuple(l[uv].uv) if uv else None) for l in f.loops]
        first = min(range(len(loops)), key=lambda k: loops[k][0])
        faces.append(loops[first:] + loops[:first])
    faces.sort(key=lambda loops: [i for i, _ in loops])
    out = bmesh.new()
    new_verts = [out.verts.new(v.co) for v in verts]
    out_uv = out.loops.layers.uv.new() if uv else None
    for loops in faces:
        face = out.faces.new([new_verts[i] for i, _ in loops])
        if out_uv:
            for loop, (_, coord) in zip(face.loops, loops):
                loop[out_uv].uv = coord
    bm.free()
    return out


def _object(name, bm, mat, parent, loc, rot, smooth, bevel):
    mesh = bpy.data.meshes.new(name)
    bm = _canonical(bm)
    bm.to_mesh(mesh)
    bm.free()
    if smooth:
        for p in mesh.polygons:
            p.use_smooth = True
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(40)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(mat)
    obj.parent = parent
    obj.location = loc
    obj.rotation_euler = rot
    if bevel > 0.0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 2
        mod.limit_method = "ANGLE"
    return obj


def box(name, size, mat, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), bevel=0.02, base=False):
    """A box of `size` (x, y, z); `base` puts its origin on the bottom face."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    for v in bm.verts:
        v.co.x *= sx
        v.co.y *= sy
        v.co.z = v.co.z * sz + (sz / 2 if base else 0.0)
    return _object(name, bm, mat, parent, loc, rot, True, bevel)


def _cylinder_uv(bm, r):
    """Wraps u round the axis in world units so bricks keep their size."""
    uv = bm.loops.layers.uv.new()
    for face in bm.faces:
        angles = [math.atan2(l.vert.co.y, l.vert.co.x) for l in face.loops]
        if max(angles) - min(angles) > math.pi:
            angles = [a + 2 * math.pi if a < 0 else a for a in angles]
        for loop, a in zip(face.loops, angles):
            loop[uv].uv = (a * r, loop.vert.co.z)


def cylinder(name, r, h, mat, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), segs=24,
             r2=None, bevel=0.02, base=True):
    """A cylinder (or cone frustum with top radius `r2`) along local z."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segs,
                          radius1=r, radius2=r if r2 is None else r2, depth=h)
    if base:
        for v in bm.verts:
            v.co.z += h / 2
    _cylinder_uv(bm, r)
    return _object(name, bm, mat, parent, loc, rot, True, bevel)


def sphere(name, r, mat, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1),
           segs=20, rings=12, cut=None):
    """A UV sphere, squashed by `scale`; `cut` keeps only vertices with z >= cut."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segs, v_segments=rings, radius=r)
    for v in bm.verts:
        v.co.x *= scale[0]
        v.co.y *= scale[1]
        v.co.z *= scale[2]
    if cut is not None:
        gone = [v for v in bm.verts if v.co.z < cut - 1e-6]
        bmesh.ops.delete(bm, geom=gone, context="VERTS")
        edges = [e for e in bm.edges if e.is_boundary]
        if edges:
            bmesh.ops.holes_fill(bm, edges=edges, sides=0)
    return _object(name, bm, mat, parent, loc, rot, True, 0.0)


def torus(name, r_major, r_minor, mat, parent=None, loc=(0, 0, 0), rot=(0, 0, 0),
          segs=32, ring_segs=10):
    bm = bmesh.new()
    rings = []
    for i in range(segs):
        a = 2 * math.pi * i / segs
        ring = []
        for j in range(ring_segs):
            b = 2 * math.pi * j / ring_segs
            d = r_major + r_minor * math.cos(b)
            ring.append(bm.verts.new((d * math.cos(a), d * math.sin(a), r_minor * math.sin(b))))
        rings.append(ring)
    for i in range(segs):
        for j in range(ring_segs):
            a, b = rings[i], rings[(i + 1) % segs]
            bm.faces.new((a[j], b[j], b[(j + 1) % ring_segs], a[(j + 1) % ring_segs]))
    return _object(name, bm, mat, parent, loc, rot, True, 0.0)


def prism(name, points, h, mat, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), bevel=0.01):
    """An extruded polygon: `points` in the local xz plane, depth `h` along y."""
    bm = bmesh.new()
    front = [bm.verts.new((x, -h / 2, z)) for x, z in points]
    back = [bm.verts.new((x, h / 2, z)) for x, z in points]
    bm.faces.new(front[::-1])
    bm.faces.new(back)
    n = len(points)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _object(name, bm, mat, parent, loc, rot, False, bevel)
