"""The studio every Blender picture is taken in.

One orthographic camera 30 degrees above the ground, one sun from the upper
left, a soft sky, and a ground plane that only catches shadows. `Stage.shoot`
takes the two passes a frame needs: the object alone on a transparent film,
then its shadow alone (objects hidden from the camera but still casting) on
the shadow-catching ground. `compose.py` later joins the two and outlines the
object. Cycles runs single-threaded with a fixed seed so every run gives the
same pixels.
"""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import extent  # noqa: E402
import look  # noqa: E402


def _clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def _linear(c):
    c = c / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear_rgba(rgb):
    return tuple(_linear(v) for v in rgb) + (1.0,)


class Stage:
    def __init__(self, frame_px, samples=32, shadow_samples=16):
        _clear_scene()
        self.scene = bpy.context.scene
        self.frame_px = frame_px
        self.samples = samples
        self.shadow_samples = shadow_samples
        self._setup_render()
        self._setup_world()
        self._setup_camera()
        self._setup_sun()
        self._setup_ground()
        self.actors = []

    def _setup_render(self):
        s = self.scene
        s.render.engine = "CYCLES"
        s.cycles.device = "CPU"
        s.cycles.use_denoising = False
        s.cycles.seed = 0
        s.cycles.use_animated_seed = False
        s.cycles.max_bounces = 3
        s.cycles.diffuse_bounces = 2
        s.cycles.glossy_bounces = 1
        s.cycles.transmission_bounces = 2
        s.cycles.transparent_max_bounces = 4
        s.cycles.use_adaptive_sampling = False
        s.cycles.pixel_filter_type = "BLACKMAN_HARRIS"
        s.cycles.filter_width = 1.2
        s.render.threads_mode = "FIXED"
        s.render.threads = 1
        s.render.resolution_x = self.frame_px
        s.render.resolution_y = self.frame_px
        s.render.resolution_percentage = 100
        s.render.film_transparent = True
        s.render.image_settings.file_format = "PNG"
        s.render.image_settings.color_mode = "RGBA"
        s.render.image_settings.color_depth = "8"
        s.render.image_settings.compression = 15
        s.view_settings.view_transform = "Standard"
        s.view_settings.look = "None"
        s.view_settings.exposure = 0.0
        s.view_settings.gamma = 1.0

    def _setup_world(self):
        world = bpy.data.worlds.new("sky")
        world.use_nodes = True
        bg = world.node_tree.nodes["Background"]
        bg.inputs["Color"].default_value = (0.55, 0.65, 0.85, 1.0)
        bg.inputs["Strength"].default_value = 0.55
        self.scene.world = world

    def _setup_camera(self):
        cam_data = bpy.data.cameras.new("camera")
        cam_data.type = "ORTHO"
        cam_data.ortho_scale = self.frame_px / look.PX_PER_UNIT
        cam_data.clip_start = 0.1
        cam_data.clip_end = 100.0
        cam = bpy.data.objects.new("camera", cam_data)
        el = math.radians(look.CAMERA_ELEVATION_DEG)
        dist = 30.0
        # Looking towards +y and down: screen right is +x, screen up is away.
        cam.location = (0.0, -dist * math.cos(el), dist * math.sin(el))
        cam.rotation_euler = (math.pi / 2 - el, 0.0, 0.0)
        self.scene.collection.objects.link(cam)
        self.scene.camera = cam
        self.camera = cam

    def _setup_sun(self):
        sun_data = bpy.data.lights.new("sun", "SUN")
        sun_data.energy = 3.6
        sun_data.angle = math.radians(look.SUN_ANGLE_DEG)
        sun_data.color = (1.0, 0.97, 0.9)
        sun = bpy.data.objects.new("sun", sun_data)
        sx, sy, sz = look.sun_vector()
        # A sun shines along its local -z: point -z away from the sun vector.
        sun.rotation_euler = (0.0, 0.0, 0.0)
        direction = (-sx, -sy, -sz)
        from mathutils import Vector
        sun.rotation_euler = Vector(direction).to_track_quat("-Z", "Y").to_euler()
        self.scene.collection.objects.link(sun)

    def _setup_ground(self):
        mesh = bpy.data.meshes.new("ground")
        r = 40.0
        mesh.from_pydata([(-r, -r, 0), (r, -r, 0), (r, r, 0), (-r, r, 0)], [], [(0, 1, 2, 3)])
        ground = bpy.data.objects.new("ground", mesh)
        ground.is_shadow_catcher = True
        self.scene.collection.objects.link(ground)
        self.ground = ground

    def add(self, obj):
        """Registers a root object whose hierarchy is the subject."""
        self.actors.append(obj)

    def _subjects(self):
        out = []
        for root in self.actors:
            out.append(root)
            out.extend(root.children_recursive)
        return out

    def shoot(self, path_prefix, shadow=True, catchers=()):
        """Renders `<prefix>.obj.png` and, unless `shadow` is false,
        `<prefix>.shd.png`, and writes `<prefix>.box`: the rectangle
        "left top right bottom" (pixels, y down) the two can show in.
        `catchers` are extra objects that receive the subject's shadow (a
        tower base under its turret) without showing."""
        subjects = self._subjects()
        box = extent.frame_box(self.camera, self.frame_px, subjects, shadow)
        with open(path_prefix + ".box", "w") as f:
            f.write("%d %d %d %d\n" % box)
        self.ground.hide_render = True
        for c in catchers:
            c.hide_render = True
        for o in subjects:
            o.visible_camera = True
        self.scene.cycles.samples = self.samples
        self.scene.render.filepath = path_prefix + ".obj.png"
        bpy.ops.render.render(write_still=True)
        if not shadow:
            return
        self.ground.hide_render = False
        for c in catchers:
            c.hide_render = False
            c.is_shadow_catcher = True
            c.visible_shadow = False
        for o in subjects:
            o.visible_camera = False
        self.scene.cycles.samples = self.shadow_samples
        self.scene.render.filepath = path_prefix + ".shd.png"
        bpy.ops.render.render(write_still=True)
        for o in subjects:
            o.visible_camera = True
        for c in catchers:
            c.hide_render = True
