"""The stand-in anatomy of the atlas generator: the lumbar spine along one lordotic
curve, the sacrum, hip bones, muscles, vessels, a femur, a lung lobe, a toe bone and the
body surface, each a Shape in the atlas frame (millimetres, x to the patient's left, y
backwards, z towards the head).
"""
import math

import numpy

from atlas_shapes import Shape, basis, ellipsoid, hermite, ring_points, stitch, sweep, tube

# The spine's curve: p(0) is the middle of the L5-S1 disc.
ORIGIN = numpy.array([0.0, 25.0, 1000.0])
LEAN_AT_ORIGIN = math.radians(20.0)
TURN_ABOVE = math.radians(-0.2)   # per millimetre of arc, above the origin
TURN_BELOW = math.radians(-0.35)  # per millimetre of arc, below it


# --- The spine ---------------------------------------------------------------------------

def lean(s):
    return LEAN_AT_ORIGIN + (TURN_ABOVE if s >= 0 else TURN_BELOW) * s


def spine_point(s):
    """p(s): the spine's curve, integrated in closed form (the lean changes linearly)."""
    turn = TURN_ABOVE if s >= 0 else TURN_BELOW
    angle = lean(s)
    back = -(math.cos(LEAN_AT_ORIGIN) - math.cos(angle)) / turn
    up = (math.sin(angle) - math.sin(LEAN_AT_ORIGIN)) / turn
    return ORIGIN + numpy.array([0.0, back, up])


def spine_frame(s):
    """(tangent upwards, normal backwards) of the curve at s."""
    angle = lean(s)
    tangent = numpy.array([0.0, -math.sin(angle), math.cos(angle)])
    return tangent, numpy.array([0.0, math.cos(angle), math.sin(angle)])


LATERAL = numpy.array([1.0, 0.0, 0.0])


def beside_spine(s, lateral, behind):
    """A point lateral mm to the left of p(s) and behind mm backwards of it."""
    return spine_point(s) + lateral * LATERAL + behind * spine_frame(s)[1]


def body_section(half_width, half_depth, segments=48):
    """Cross-section of a vertebral body or disc: an ellipse whose back is drawn in at
    the midline, where the canal lies."""
    ring = ring_points(segments, half_width, half_depth)
    angle = 2.0 * math.pi * numpy.arange(segments) / segments
    behind = numpy.sin(angle) > 0
    ring[behind, 1] *= 1.0 - 0.15 * numpy.exp(-(numpy.cos(angle[behind]) / 0.4) ** 2)
    return ring


def swept_along_spine(stations, sections, close_start, close_end):
    """Rings along the curve at the given arc lengths, flat ends where asked."""
    centres = [spine_point(s) for s in stations]
    normals = [spine_frame(s)[1] for s in stations]
    return sweep(centres, [LATERAL] * len(stations), normals, sections,
                 centres[0] if close_start else None, centres[-1] if close_end else None)


# Levels from below: (name, arc length of the body's lower and upper plate, half width,
# half depth, spinous process length, transverse process length, its radius).
VERTEBRAE = [
    ("L5", 5.5, 35.5, 25.0, 17.5, 26.0, 24.0, 7.0),
    ("L4", 46.5, 76.5, 24.0, 17.5, 30.0, 27.0, 5.0),
    ("L3", 86.5, 116.0, 23.5, 17.0, 32.0, 30.0, 4.5),
    ("L2", 126.0, 155.0, 23.0, 16.5, 32.0, 26.0, 4.5),
    ("L1", 164.0, 192.0, 22.5, 16.0, 30.0, 20.0, 4.5),
]
T12_PLATE = (200.0, 22.0, 16.0)  # the lower plate of T12: arc length, half width, half depth
SACRUM_TOP = -5.5


def vertebra_levels():
    return {level[0]: level for level in VERTEBRAE}


def vertebra(level):
    """A lumbar vertebra: its body swept along the curve between its plates, and the arch
    (pedicles, transverse processes, articular processes, lamina, spinous process)."""
    _, low, high, half_width, half_depth, spinous, transverse, transverse_radius = level
    shape = Shape()
    stations = numpy.linspace(low, high, 9)
    height = numpy.linspace(-1.0, 1.0, 9)
    waist = 1.0 - 0.07 * (1.0 - height ** 2)
    shape.add(*swept_along_spine(stations, [body_section(half_width, half_depth) * w for w in waist], True, True))

    # The arch in the body's own frame: lateral X, backwards D, upwards H from its middle.
    middle = 0.5 * (low + high)
    up, back = spine_frame(middle)
    centre = spine_point(middle)
    half_height = 0.5 * (high - low)

    def place(x, d, h):
        return centre + x * LATERAL + d * back + h * up

    def axes(first, second):
        e1 = first[0] * LATERAL + first[1] * back + first[2] * up
        e3 = second[0] * LATERAL + second[1] * back + second[2] * up
        return basis(e1, e3)

    for side in (-1.0, 1.0):
        # The pedicle, the transverse process, the upper and the lower articular process.
        shape.add(*tube([place(side * 15, half_depth - 4, 2), place(side * 15, half_depth + 12, 2)],
                        [(4.5, 6.5)] * 2, segments=12, per_span=3, reference=LATERAL))
        shape.add(*tube([place(side * 14, half_depth + 6, 3),
                         place(side * (14 + 0.5 * transverse), half_depth + 8, 4),
                         place(side * (14 + transverse), half_depth + 10, 5)],
                        [(transverse_radius * a, transverse_radius * b)
                         for a, b in ((1, 0.8), (0.85, 0.7), (0.7, 0.6))],
                        segments=12, per_span=2, reference=up))
        shape.add(*ellipsoid(place(side * 13, half_depth + 13, half_height + 1), (4.5, 6.0, 7.5),
                             axes((1, 0, 0), (0, 0, 1)), rings=7, segments=14))
        shape.add(*ellipsoid(place(side * 10, half_depth + 17, -half_height - 1), (4.5, 5.5, 7.5),
                             axes((1, 0, 0), (0, 0, 1)), rings=7, segments=14))
    lamina = [place(x, half_depth + 16 - 4 * (x / 17) ** 2, -1) for x in numpy.linspace(-17, 17, 7)]
    shape.add(*tube(lamina, [(9.0, 3.5)] * 7, segments=14, per_span=2, reference=up))
    # The spinous process: backwards and 15 degrees below the horizontal whatever the
    # vertebra's lean, its cone's apex the hindmost point.
    down = math.radians(15.0) + lean(middle)
    start = numpy.array([0.0, half_depth + 17, -1.0])
    direction = numpy.array([0.0, math.cos(down), -math.sin(down)])
    controls = [place(*(start + direction * spinous * f)) for f in (0.0, 0.35, 0.7, 1.0)]
    shape.add(*tube(controls, [(3.5, 9.0), (3.3, 8.0), (3.1, 6.5), (3.0, 5.0)], segments=16, per_span=2,
                    reference=LATERAL, cap=0.9))
    return shape


def disc(low_plate, high_plate):
    """A disc between two plates (arc length, half width, half depth), bulging a little."""
    (low, low_width, low_depth), (high, high_width, high_depth) = low_plate, high_plate
    shape = Shape()
    fraction = numpy.linspace(0.0, 1.0, 7)
    sections = []
    for f in fraction:
        bulge = 1.0 + 0.05 * math.sin(math.pi * f)
        sections.append(body_section((low_width + (high_width - low_width) * f) * bulge,
                                     (low_depth + (high_depth - low_depth) * f) * bulge))
    return shape.add(*swept_along_spine(low + (high - low) * fraction, sections, True, True))


def plates():
    """The plates of the discs from below: the sacrum's top, each body's two plates, T12."""
    found = [(SACRUM_TOP, VERTEBRAE[0][3], VERTEBRAE[0][4])]
    for _, low, high, width, depth, *_ in VERTEBRAE:
        found += [(low, width, depth), (high, width, depth)]
    return found + [T12_PLATE]


def discs():
    """The six discs from below, L5-S1 first."""
    edges = plates()
    return [disc(edges[2 * k], edges[2 * k + 1]) for k in range(6)]


def sacrum():
    """The sacrum down the curve below the L5-S1 disc: the S1 plate on top, the alae just
    below it, tapering to the coccygeal tip."""
    # (arc length, half width, half depth, shift backwards) from the tip upwards.
    profile = [(-115, 10, 5, 4), (-100, 18, 8, 6), (-80, 28, 12, 8), (-60, 38, 16, 9), (-40, 46, 19, 9),
               (-22, 52, 21, 8), (-12, 52, 21, 5), (-8, 40, 19, 2), (SACRUM_TOP, 25.0, 17.5, 0)]
    centres, normals, sections = [], [], []
    for s, width, depth, shift in profile:
        back = spine_frame(s)[1]
        centres.append(spine_point(s) + shift * back)
        normals.append(back)
        sections.append(body_section(width, depth, 40))
    tip = centres[0] - spine_frame(profile[0][0])[0] * 4.0
    return Shape().add(*sweep(centres, [LATERAL] * len(profile), normals, sections, tip, centres[-1]))


# --- Around the spine --------------------------------------------------------------------

def at(x, y, z):
    """A point given relative to p(0)."""
    return ORIGIN + numpy.array([x, y, z], dtype=numpy.float64)


def hip_bone(side):
    """A hip bone (side -1 right, 1 left): the iliac wing, the acetabulum, the body of the
    ilium down to it, the ischium, the upper and the lower pubic ramus."""
    shape = Shape()
    wing = basis((side * 0.75, -0.66, 0.0), (side * 0.25, 0.0, 1.0))
    shape.add(*ellipsoid(at(side * 88, 5, 10), (48, 9, 48), wing, rings=12, segments=24))
    shape.add(*ellipsoid(at(side * 85, -40, -95), (24, 24, 24), rings=10, segments=20))
    shape.add(*tube([at(side * 85, -10, -30), at(side * 85, -35, -85)], [(16, 16)] * 2, per_span=3))
    shape.add(*tube([at(side * 80, -30, -105), at(side * 68, -10, -140), at(side * 58, 0, -168)],
                    [(13, 13), (11, 11), (10, 10)]))
    shape.add(*tube([at(side * 75, -55, -100), at(side * 40, -85, -110), at(side * 10, -100, -120)],
                    [(9, 9), (10, 10), (11, 11)]))
    shape.add(*tube([at(side * 10, -100, -128), at(side * 35, -70, -150), at(side * 56, -10, -165)],
                    [(8, 8), (8, 8), (8, 8)]))
    return shape


def femur(side):
    """A femur: head, neck, greater and lesser trochanter, shaft and condyles."""
    shape = Shape()
    shape.add(*ellipsoid(at(side * 88, -40, -95), (23, 23, 23), rings=10, segments=20))
    shape.add(*tube([at(side * 92, -38, -100), at(side * 128, -30, -120)], [(15, 15)] * 2, per_span=3))
    shape.add(*ellipsoid(at(side * 140, -25, -115), (15, 18, 24), rings=8, segments=16))
    shape.add(*ellipsoid(at(side * 118, -20, -150), (9, 9, 10), rings=6, segments=12))
    shape.add(*tube([at(side * 135, -28, -125), at(side * 122, -38, -300), at(side * 105, -42, -480)],
                    [(14, 14), (13, 13), (14, 14)], segments=20, per_span=6))
    shape.add(*ellipsoid(at(side * 102, -35, -510), (40, 32, 26), rings=10, segments=24))
    return shape


def psoas(side):
    controls = [beside_spine(200, side * 30, -2), beside_spine(150, side * 36, -4), beside_spine(100, side * 42, -6),
                beside_spine(60, side * 48, -10), beside_spine(20, side * 54, -14), at(side * 64, -30, -35),
                at(side * 78, -62, -85), at(side * 95, -60, -125), at(side * 112, -32, -150)]
    radii = [(r, r * 0.85) for r in (7, 13, 17, 20, 21, 18, 14, 10, 6)]
    return Shape().add(*tube(controls, radii, segments=20, per_span=3))


def piriformis(side):
    controls = [beside_spine(-45, side * 22, -8), at(side * 60, 30, -65), at(side * 100, 10, -95),
                at(side * 135, -15, -110)]
    return Shape().add(*tube(controls, [(5, 4), (11, 8), (9, 7), (5, 4)], segments=16, per_span=4))


AORTA_LOWEST = 62.0   # arc length of the aorta's bifurcation, at L4
CAVA_LOWEST = 30.0    # arc length where the iliac veins join, at L5


def aorta():
    stations = [250, 225, 200, 175, 150, 125, 100, 80, AORTA_LOWEST]
    controls = [beside_spine(s, 14, -32) for s in stations]
    radii = [(r, r) for r in numpy.linspace(10.5, 8.5, len(stations))]
    return Shape().add(*tube(controls, radii, segments=24, per_span=4))


def vena_cava():
    stations = [260, 230, 200, 170, 140, 110, 80, 55, CAVA_LOWEST]
    controls = [beside_spine(s, -20, -33) for s in stations]
    return Shape().add(*tube(controls, [(12, 11)] * len(stations), segments=24, per_span=4))


def common_iliac_artery(side):
    start = beside_spine(AORTA_LOWEST, 14, -32)
    controls = [start, at(side * 28 + 7, -38, 28), at(side * 48, -35, -10)]
    return Shape().add(*tube(controls, [(7, 7), (6.5, 6.5), (6, 6)]))


def external_iliac_artery(side):
    return Shape().add(*tube([at(side * 48, -35, -10), at(side * 62, -55, -60), at(side * 78, -85, -115),
                              at(side * 86, -100, -155)], [(5, 5)] * 4))


def internal_iliac_artery(side):
    return Shape().add(*tube([at(side * 48, -35, -10), at(side * 52, -15, -45), at(side * 50, 5, -90),
                              at(side * 44, 15, -145)], [(5, 5), (4.5, 4.5), (4, 4), (3.5, 3.5)]))


def common_iliac_vein(side):
    start = beside_spine(CAVA_LOWEST, -20, -33)
    controls = [start, at(side * 28 - 8, -28, 10), at(side * 46, -25, -18)]
    return Shape().add(*tube(controls, [(8, 7), (7.5, 7), (7, 7)]))


def external_iliac_vein(side):
    return Shape().add(*tube([at(side * 46, -25, -18), at(side * 58, -48, -65), at(side * 72, -80, -118),
                              at(side * 78, -95, -158)], [(6, 6)] * 4))


def internal_iliac_vein(side):
    return Shape().add(*tube([at(side * 46, -25, -18), at(side * 48, -5, -50), at(side * 46, 12, -95),
                              at(side * 40, 22, -148)], [(5.5, 5.5), (5, 5), (4.5, 4.5), (4, 4)]))


def lung_lobe():
    points, triangles = ellipsoid(at(-78, 20, 330), (50, 65, 95), rings=14, segments=28)
    below = points[:, 2] < ORIGIN[2] + 330
    points[below, 2] = ORIGIN[2] + 330 + 0.6 * (points[below, 2] - ORIGIN[2] - 330)
    return Shape().add(points, triangles)


def great_toe_phalanx():
    forwards = basis((0.0, -1.0, 0.0), (0.0, 0.0, 1.0))
    return Shape().add(*ellipsoid(at(-40, -245, -955), (13, 9, 7), forwards, rings=8, segments=16))


# The body surface: rings of 776 vertices, 35 of the inner ones with one more. An open
# tube of rings n_0 ... n_k stitched pairwise has 2 (n_0 + ... + n_k) - n_0 - n_k
# triangles, so 132 rings give 102,467 vertices and 203,382 triangles.
SURFACE_RING_VERTICES, SURFACE_RINGS, SURFACE_WIDER_RINGS = 776, 132, 35
# The left side is fuller than the right at the chest and the shoulder, by up to 7 % of the
# half width around 400 mm above p(0), so that the torso is not its own mirror image.
LEFT_FULLNESS, LEFT_FULLNESS_HEIGHT, LEFT_FULLNESS_SPREAD = 0.07, 400.0, 70.0


def body_surface():
    """The torso: rings from the hips to the neck, open at both ends."""
    # (height above p(0), half width, half depth, shift backwards of the ring's middle).
    profile = [(-262, 153, 118, -20), (-200, 164, 122, -20), (-120, 169, 125, -20), (-40, 162, 124, -22),
               (40, 149, 121, -28), (100, 135, 120, -35), (180, 137, 121, -35), (260, 144, 124, -32),
               (340, 151, 126, -30), (420, 160, 122, -28), (460, 162, 115, -22), (490, 135, 90, -10),
               (505, 86, 65, 0), (520, 59, 55, 5)]
    knots = numpy.array([p[0] for p in profile], dtype=numpy.float64)
    values = numpy.array([p[1:] for p in profile], dtype=numpy.float64)
    heights = numpy.linspace(knots[0], knots[-1], SURFACE_RINGS)
    shape_at = hermite(knots, values, heights)
    wider = {2 + (k * 127) // (SURFACE_WIDER_RINGS - 1) for k in range(SURFACE_WIDER_RINGS)}  # rings 2...129
    sizes = [SURFACE_RING_VERTICES + (1 if k in wider else 0) for k in range(SURFACE_RINGS)]
    points, starts = [], []
    for k, (height, (half_width, half_depth, shift)) in enumerate(zip(heights, shape_at)):
        angle = 2.0 * math.pi * numpy.arange(sizes[k]) / sizes[k]
        cosine, sine = numpy.cos(angle), numpy.sin(angle)
        power = 2.0 / 2.5  # a superellipse: squarer than an ellipse, like a torso
        x = half_width * numpy.sign(cosine) * numpy.abs(cosine) ** power
        x[x > 0] *= 1.0 + LEFT_FULLNESS * math.exp(-(((height - LEFT_FULLNESS_HEIGHT) / LEFT_FULLNESS_SPREAD) ** 2))
        y = ORIGIN[1] + shift + half_depth * numpy.sign(sine) * numpy.abs(sine) ** power
        starts.append(sum(len(p) for p in points))
        points.append(numpy.stack([x, y, numpy.full(sizes[k], ORIGIN[2] + height)], axis=1))
    triangles = []
    for k in range(SURFACE_RINGS - 1):
        triangles += stitch(starts[k], sizes[k], starts[k + 1], sizes[k + 1])
    return Shape().add(numpy.concatenate(points), triangles)
