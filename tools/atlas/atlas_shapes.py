"""Triangle meshes of simple solids for the atlas generator: rings swept along a path
and closed by cones, ellipsoids, tubes, rings of any sizes stitched together.

Every builder returns (points, triangles): an (n, 3) float64 array in millimetres and
a list of index triples, counter-clockwise seen from outside.
"""
import math

import numpy


class Shape:
    """Vertices and counter-clockwise triangles of one mesh, built from parts."""

    def __init__(self):
        self.points, self.triangles, self.count = [], [], 0

    def add(self, points, triangles):
        self.points.append(numpy.asarray(points, dtype=numpy.float64))
        self.triangles.append(numpy.asarray(triangles, dtype=numpy.int64) + self.count)
        self.count += len(points)
        return self

    def arrays(self):
        return numpy.concatenate(self.points), numpy.concatenate(self.triangles)


def unit(v):
    v = numpy.asarray(v, dtype=numpy.float64)
    return v / numpy.sqrt(numpy.dot(v, v))


def ring_points(segments, half_a, half_b):
    """(segments, 2) coefficients of an ellipse, counter-clockwise from the a axis."""
    angle = 2.0 * math.pi * numpy.arange(segments) / segments
    return numpy.stack([half_a * numpy.cos(angle), half_b * numpy.sin(angle)], axis=1)


def sweep(centres, axes_a, axes_b, rings, start_apex=None, end_apex=None):
    """Rings of equal size placed at centres (a along axes_a, b along axes_b, with
    a x b pointing from one ring to the next), joined by quads, closed by fans to the
    apexes. Returns (points, triangles) with the outside counter-clockwise."""
    count, segments = len(centres), len(rings[0])
    points = [centres[k] + rings[k][:, :1] * axes_a[k] + rings[k][:, 1:] * axes_b[k] for k in range(count)]
    triangles = []
    for k in range(count - 1):
        for j in range(segments):
            a, b = k * segments + j, k * segments + (j + 1) % segments
            c, d = b + segments, a + segments
            triangles += [(a, b, c), (a, c, d)]
    extra = count * segments
    if start_apex is not None:
        points.append(numpy.asarray(start_apex)[None, :])
        triangles += [(extra, (j + 1) % segments, j) for j in range(segments)]
        extra += 1
    if end_apex is not None:
        points.append(numpy.asarray(end_apex)[None, :])
        last = (count - 1) * segments
        triangles += [(extra, last + j, last + (j + 1) % segments) for j in range(segments)]
    return numpy.concatenate(points), triangles


def smooth_path(controls, per_span):
    """Catmull-Rom points through the controls, per_span steps between neighbours, and
    the parameter (0...len - 1) of each point."""
    controls = [numpy.asarray(c, dtype=numpy.float64) for c in controls]
    padded = [2 * controls[0] - controls[1]] + controls + [2 * controls[-1] - controls[-2]]
    points, parameters = [], []
    for span in range(len(controls) - 1):
        p0, p1, p2, p3 = padded[span:span + 4]
        for step in range(per_span + (1 if span == len(controls) - 2 else 0)):
            t = step / per_span
            points.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                                 + (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t))
            parameters.append(span + t)
    return numpy.array(points), numpy.array(parameters)


def tube(controls, radii, segments=16, per_span=4, reference=None, cap=0.6):
    """A closed tube along a smooth path through the controls; radii holds (a, b) per
    control, a measured along the reference direction carried along the path (by
    default the coordinate axis most across the path's start). The ends are closed by
    cones cap x the mean end radius long."""
    path, parameters = smooth_path(controls, per_span)
    radii = numpy.asarray(radii, dtype=numpy.float64)
    knots = numpy.arange(len(controls))
    half_a = numpy.interp(parameters, knots, radii[:, 0])
    half_b = numpy.interp(parameters, knots, radii[:, 1])
    tangents = numpy.gradient(path, axis=0)
    tangents /= numpy.linalg.norm(tangents, axis=1)[:, None]
    if reference is None:
        reference = numpy.eye(3)[int(numpy.argmin(numpy.abs(tangents[0])))]
    axes_a, axes_b = [], []
    previous = numpy.asarray(reference, dtype=numpy.float64)
    for t in tangents:
        a = unit(previous - numpy.dot(previous, t) * t)
        axes_a.append(a)
        axes_b.append(numpy.cross(t, a))
        previous = a
    rings = [ring_points(segments, half_a[k], half_b[k]) for k in range(len(path))]
    start = path[0] - tangents[0] * cap * 0.5 * (half_a[0] + half_b[0])
    end = path[-1] + tangents[-1] * cap * 0.5 * (half_a[-1] + half_b[-1])
    return sweep(path, axes_a, axes_b, rings, start, end)


def ellipsoid(centre, radii, axes=numpy.eye(3), rings=8, segments=16):
    """An ellipsoid with semi-axes radii along the rows of axes (right-handed)."""
    centre = numpy.asarray(centre, dtype=numpy.float64)
    e1, e2, e3 = (numpy.asarray(a, dtype=numpy.float64) for a in axes)
    polar = math.pi * numpy.arange(1, rings) / rings
    centres = [centre - radii[2] * math.cos(p) * e3 for p in polar]
    sections = [ring_points(segments, radii[0] * math.sin(p), radii[1] * math.sin(p)) for p in polar]
    return sweep(centres, [e1] * len(polar), [e2] * len(polar), sections,
                 centre - radii[2] * e3, centre + radii[2] * e3)


def basis(first, up):
    """A right-handed basis: first, then up made perpendicular to it, and their cross."""
    e1 = unit(first)
    e3 = unit(numpy.asarray(up, dtype=numpy.float64) - numpy.dot(up, e1) * e1)
    return e1, numpy.cross(e3, e1), e3


def unweld(points, triangles):
    """One vertex per triangle corner."""
    corners = numpy.asarray(triangles, dtype=numpy.int64).reshape(-1)
    return points[corners], numpy.arange(len(corners), dtype=numpy.int64).reshape(-1, 3)


def hermite(knots, values, heights):
    """The values (one row per knot) at the heights, piecewise cubic with the slopes of
    neighbouring knots, so that the profile has no kinks."""
    slopes = numpy.gradient(values, knots, axis=0)
    span = numpy.clip(numpy.searchsorted(knots, heights, side="right") - 1, 0, len(knots) - 2)
    width = knots[span + 1] - knots[span]
    t = ((heights - knots[span]) / width)[:, None]
    h00, h10, h01, h11 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t, -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
    return (h00 * values[span] + h10 * width[:, None] * slopes[span] + h01 * values[span + 1]
            + h11 * width[:, None] * slopes[span + 1])


def stitch(lower, lower_size, upper, upper_size):
    """Triangles between a lower and an upper ring of any sizes, walking both by angle:
    lower_size + upper_size triangles, counter-clockwise seen from outside."""
    triangles, j, k = [], 0, 0
    while j < lower_size or k < upper_size:
        if k == upper_size or (j < lower_size and (j + 1) * upper_size <= (k + 1) * lower_size):
            triangles.append((lower + j, lower + (j + 1) % lower_size, upper + k % upper_size))
            j += 1
        else:
            triangles.append((lower + j % lower_size, upper + (k + 1) % upper_size, upper + k))
            k += 1
    return triangles
