"""Where a frame's picture may show, worked out from the geometry alone.

The packer cuts each rendered frame to this box rather than to the pixels
that happen to show: a pixel at the edge that comes out one level brighter
in another run then cannot change the frame's rectangle and reshuffle the
sheet. The object covers the camera's picture of its vertices. Its shadow
lies between each vertex and that vertex's shadow on the ground (a catcher
under the object only stops it sooner), widened by the penumbra of the sun's
disc, which grows with the height of what casts it.
"""

import math

import bpy
import numpy as np

import look

# Pixel filter and the ink outline `compose.py` draws round the object (up
# to three pixels on the shadow side) reach four pixels past the vertices;
# one more to spare.
OBJECT_MARGIN_PX = 5
# Pixel filter, the median filter `compose.py` runs over the shadow and the
# sky's faint occlusion round the feet.
SHADOW_MARGIN_PX = 4
# What shows of the penumbra: `compose.py` drops the faintest shadow, so a
# soft edge reaches about half its geometric width (measured on the tallest
# units, the parachute and the cannon).
PENUMBRA_SHOWN = 0.5

_shapes = {}


def _shape(obj):
    """The object's final mesh (modifiers applied) in its own space, as
    homogeneous rows. Poses only move and hide objects, so it is kept."""
    if obj.name not in _shapes:
        evaluated = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
        mesh = evaluated.to_mesh()
        co = np.empty(len(mesh.vertices) * 3, np.float32)
        mesh.vertices.foreach_get("co", co)
        evaluated.to_mesh_clear()
        co = co.reshape(-1, 3).astype(np.float64)
        _shapes[obj.name] = np.hstack([co, np.ones((len(co), 1))])
    return _shapes[obj.name]


def frame_box(camera, frame_px, subjects, shadow):
    """(left, top, right, bottom) in pixels, y down, of everything the two
    passes of a frame can show."""
    bpy.context.view_layer.update()
    sun = np.array(look.sun_vector())
    # Pixels of shown penumbra per unit of height, along the sun's azimuth
    # where the disc's edges spread the shadow most.
    penumbra = (math.tan(math.radians(look.SUN_ANGLE_DEG) / 2) / (sun[2] * sun[2])
                * look.PX_PER_UNIT * PENUMBRA_SHOWN)
    points, margins = [], []
    for obj in subjects:
        if obj.type != "MESH" or obj.hide_render:
            continue
        world = _shape(obj) @ np.array(obj.matrix_world).T
        points.append(world)
        margins.append(np.full(len(world), OBJECT_MARGIN_PX, np.float64))
        if shadow and obj.visible_shadow:
            height = world[:, 2]
            ground = world.copy()
            ground[:, :3] -= np.outer(height / sun[2], sun)
            points.append(ground)
            margins.append(SHADOW_MARGIN_PX + np.maximum(height, 0.0) * penumbra)
    if not points:
        raise ValueError("a frame shows nothing")
    view = np.vstack(points) @ np.array(camera.matrix_world.inverted()).T
    grow = np.concatenate(margins)
    scale = camera.data.ortho_scale
    x = (view[:, 0] / scale + 0.5) * frame_px
    y = (0.5 - view[:, 1] / scale) * frame_px

    def clamp(v):
        return min(frame_px, max(0, v))
    return (clamp(math.floor(np.min(x - grow))), clamp(math.floor(np.min(y - grow))),
            clamp(math.ceil(np.max(x + grow))), clamp(math.ceil(np.max(y + grow))))
