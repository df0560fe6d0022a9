#!/usr/bin/python3
"""Records the expected ray-cast image of the small "ball" volume, ONCE, with an
implementation written apart from ours (plain Python and numpy; the axis matrix is
inverted with numpy.linalg.inv rather than by the adjugate):

    /usr/bin/python3 raycast_expected.py OUTPUT.f32

The volume, the view and the output layout must match tests/core/volume/render_test.cpp
(RenderGolden): 9 columns, 8 rows, 6 slices; voxel (x, y, z) holds
300 - 4 * ((2x - 8)^2 + (2y - 7)^2 + (2z - 5)^2), except NaN at (1, 1, 1) and (7, 2, 4);
column step (0.9, 0, 0) mm, row step (0, 0, -0.75) mm, slice step (0.25, 2.5, 0) mm
(a tilted stack), first voxel at (-3, 0, 4). Window centre 100, width 300 (LINEAR);
threshold 0.2, opacity 0.6, yaw 0.6, pitch -0.4, resolution 32. The file holds the
32 x 32 grey values (one of the three equal components), rows top to bottom, as
little-endian float32.
"""
import math
import sys

import numpy

COLUMNS, ROWS, SLICES = 9, 8, 6
X_STEP = numpy.array([0.9, 0.0, 0.0])
Y_STEP = numpy.array([0.0, 0.0, -0.75])
Z_STEP = numpy.array([0.25, 2.5, 0.0])
ORIGIN = numpy.array([-3.0, 0.0, 4.0])
CENTER, WIDTH = 100.0, 300.0
THRESHOLD, OPACITY, YAW, PITCH, RESOLUTION = 0.2, 0.6, 0.6, -0.4, 32
LIGHT = numpy.array([-2.0, -3.0, 5.0]) / math.sqrt(38.0)


def make_voxels():
    v = numpy.empty((SLICES, ROWS, COLUMNS), dtype=numpy.float32)
    for z in range(SLICES):
        for y in range(ROWS):
            for x in range(COLUMNS):
                v[z, y, x] = 300 - 4 * ((2 * x - 8) ** 2 + (2 * y - 7) ** 2 + (2 * z - 5) ** 2)
    v[1, 1, 1] = numpy.nan
    v[4, 2, 7] = numpy.nan
    return v


VOX = make_voxels()
SIZE = (COLUMNS, ROWS, SLICES)


def voxel(x, y, z):
    return float(VOX[z, y, x])


def windowed(value):
    x = float(numpy.float32(value))
    if not math.isfinite(x):
        return 0.0
    return min(max((x - (CENTER - 0.5)) / (WIDTH - 1) + 0.5, 0.0), 1.0)


def lerp(a, b, t):
    if t <= 1e-7:
        return a
    if t >= 0.9999999:
        return b
    return a + t * (b - a)


def rotate(v, axis, angle):
    k = axis / numpy.linalg.norm(axis)
    return v * math.cos(angle) + numpy.cross(k, v) * math.sin(angle) + k * numpy.dot(k, v) * (1 - math.cos(angle))


def ray_sample(p, smooth, inverse):
    if not all(math.isfinite(c) for c in p):
        return None
    c = [min(max(p[a], 0.0), SIZE[a] - 1.0) for a in range(3)]
    low = [min(max(SIZE[0] - 2, 0), int(math.floor(c[0]))),
           min(max(SIZE[1] - 2, 0), int(math.floor(c[1]))),
           min(SIZE[2] - 2, int(math.floor(c[2])))]
    frac = [c[a] - low[a] for a in range(3)]
    high = [low[0] + 1 if SIZE[0] > 1 else low[0], low[1] + 1 if SIZE[1] > 1 else low[1], low[2] + 1]

    def at(idx):
        # idx: three indices; an axis given as None is interpolated across the cell
        # (blends in x, then y, then z order)
        value = voxel
        xs = [idx[0]] if idx[0] is not None else [low[0], high[0]]
        ys = [idx[1]] if idx[1] is not None else [low[1], high[1]]
        zs = [idx[2]] if idx[2] is not None else [low[2], high[2]]
        plane_vals = []
        for z in zs:
            row_vals = []
            for y in ys:
                if len(xs) == 2:
                    row_vals.append(lerp(value(xs[0], y, z), value(xs[1], y, z), frac[0]))
                else:
                    row_vals.append(value(xs[0], y, z))
            plane_vals.append(lerp(row_vals[0], row_vals[1], frac[1]) if len(ys) == 2 else row_vals[0])
        return lerp(plane_vals[0], plane_vals[1], frac[2]) if len(zs) == 2 else plane_vals[0]

    k_val = at([None, None, low[2]])
    u_val = at([None, None, high[2]])
    zdiff = u_val - k_val
    val = lerp(k_val, u_val, frac[2])
    if not math.isfinite(val):
        return None
    cubic = smooth and math.isfinite(k_val) and math.isfinite(u_val) and k_val != u_val
    dz_cubic = 0.0
    if cubic:
        d0 = k_val - at([None, None, low[2] - 1]) if low[2] >= 1 else zdiff
        d1 = at([None, None, low[2] + 2]) - u_val if low[2] + 2 < SLICES else zdiff

        def slope(d):
            if not math.isfinite(d):
                return zdiff
            if zdiff * d > 0:
                return 2 * zdiff * d / (zdiff + d)
            return 0.0
        m0, m1 = slope(d0), slope(d1)
        t = min(max(frac[2], 0.0), 1.0)
        pp = 3 * zdiff - 2 * m0 - m1
        qq = m0 + m1 - 2 * zdiff
        val = k_val + t * (m0 + t * (pp + t * qq))
        val = min(max(val, min(k_val, u_val)), max(k_val, u_val))
        dz_cubic = m0 + t * (2 * pp + 3 * t * qq)
    w = windowed(val)
    if w <= THRESHOLD:
        return None

    def component(axis):
        def f(i):
            idx = [None, None, None]
            idx[axis] = i
            return at(idx)
        i0 = low[axis]
        f0, f1 = f(i0), f(high[axis])
        if not (math.isfinite(f0) and math.isfinite(f1)):
            return 0.0
        lower = f1 - f0
        if i0 - 1 >= 0 and math.isfinite(f(i0 - 1)):
            lower = (f1 - f(i0 - 1)) / 2
        upper = f1 - f0
        if i0 + 2 < SIZE[axis] and math.isfinite(f(i0 + 2)):
            upper = (f(i0 + 2) - f0) / 2
        return lerp(lower, upper, frac[axis])

    gx, gy = component(0), component(1)
    if cubic:
        gz = dz_cubic
    elif smooth:
        gz = 0.0
    else:
        gz = component(2)
    g = inverse[0] * gx + inverse[1] * gy + inverse[2] * gz
    return w, g


def render():
    matrix = numpy.column_stack([X_STEP, Y_STEP, Z_STEP])
    inverse = numpy.linalg.inv(matrix)  # rows: inverseX, inverseY, inverseZ
    corners = [ORIGIN + X_STEP * (COLUMNS - 1 if k & 1 else 0) + Y_STEP * (ROWS - 1 if k & 2 else 0)
               + Z_STEP * (SLICES - 1 if k & 4 else 0) for k in range(8)]
    diagonal = numpy.linalg.norm(numpy.max(corners, axis=0) - numpy.min(corners, axis=0))

    right = rotate(numpy.array([1.0, 0.0, 0.0]), numpy.array([0.0, 0.0, 1.0]), YAW)
    up = rotate(numpy.array([0.0, 0.0, 1.0]), right, PITCH)
    direction = numpy.cross(right, up)
    direction = direction / numpy.linalg.norm(direction)
    pixel = diagonal / (RESOLUTION - 1)
    d_i = inverse @ direction
    col_step = inverse @ (right * pixel)
    row_step = inverse @ (-up * pixel)
    cap = min(48000000 // (RESOLUTION * RESOLUTION), 4096)
    density = 2 * max(numpy.max(numpy.abs(d_i)), 1.0)
    smooth = 1.15 * max(numpy.linalg.norm(X_STEP), numpy.linalg.norm(Y_STEP)) < 1 / numpy.linalg.norm(inverse[2])
    mid = numpy.array([(COLUMNS - 1) / 2, (ROWS - 1) / 2, (SLICES - 1) / 2])
    c = (RESOLUTION - 1) / 2
    out = numpy.zeros((RESOLUTION, RESOLUTION), dtype=numpy.float32)
    for i in range(RESOLUTION):
        for j in range(RESOLUTION):
            b = mid + col_step * (j - c) + row_step * (i - c)
            t_in, t_out, hit = -math.inf, math.inf, True
            for a in range(3):
                if abs(d_i[a]) > 1e-12:
                    t0, t1 = -b[a] / d_i[a], (SIZE[a] - 1 - b[a]) / d_i[a]
                    t_in, t_out = max(t_in, min(t0, t1)), min(t_out, max(t0, t1))
                elif not (-1e-7 <= b[a] <= SIZE[a] - 1 + 1e-7):
                    hit = False
            if not hit or not (t_in < t_out) or not math.isfinite(t_out - t_in):
                continue
            n = max(min(math.ceil(density * (t_out - t_in)), cap), 1)
            dt = (t_out - t_in) / n
            trans, acc = 1.0, 0.0
            for k in range(n):
                s = ray_sample(b + d_i * (t_in + dt * (k + 0.5)), smooth, inverse)
                if s is None:
                    continue
                v, g = s
                root = math.sqrt((0.0025 * WIDTH) ** 2 + float(numpy.dot(g, g)))
                shade = 0.45 if root == 0 else 0.45 + 0.55 * min(abs(float(numpy.dot(g, LIGHT))) / root, 1.0)
                a = (v - THRESHOLD) / (1 - THRESHOLD)
                alpha0 = OPACITY * a * a * (3 - 2 * a)
                alpha = 1.0 if alpha0 >= 1 else 1 - (1 - alpha0) ** dt  # the plain power form
                acc += shade * v * trans * alpha
                trans *= 1 - alpha
                if trans < 0.001:
                    break
            out[i, j] = min(max(acc * 255, 0.0), 255.0)
    return out


if __name__ == "__main__":
    image = render()
    image.astype("<f4").tofile(sys.argv[1])
    print(f"written {sys.argv[1]}: min {image.min():.4f} max {image.max():.4f} "
          f"non-zero {int((image > 0).sum())} of {image.size}")
