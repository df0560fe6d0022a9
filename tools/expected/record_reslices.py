#!/usr/bin/python3
"""Records the expected MPR images of the reslice golden test, ONCE, with numpy and
nothing of ours. It rebuilds the test's small volume from the same voxel formula and
resamples it as the reslicing rules describe:

  - voxel grid: voxel (x, y, z) at origin + xStep*x + yStep*y + zStep*z; patient points go
    to voxel coordinates with numpy's matrix inverse;
  - trilinear interpolation: nothing below -1e-7 or above size - 1 + 1e-7 (or NaN); lower
    index truncated, upper index clamped to the last; 1-D blend in double, t <= 1e-7 gives
    a, t >= 0.9999999 gives b, else a + t*(b - a); x, then y, then z; float32; NaN/inf = none;
  - planes: R = Ry(yaw) @ Rx(pitch); axial (R e1, R e2, R e3), coronal (R e1, -R e3, R e2),
    sagittal (R e2, -R e3, R e1) as (u, v, normal), angles reduced with the IEEE remainder;
  - extent = 2 max |u.(corner - centre)| (likewise v), step = max(eU, eV, 0.01)/(res - 1),
    width = min(ceil(eU/step) + 1, res), height likewise; origin = c + n (n.(crosshair - c))
    - u step (width - 1)/2 - v step (height - 1)/2; pixel (x, y) at origin + u x step + v y step;
  - slab: S = clamp(ceil(thickness/sliceStep), 1, 64), 2S + 1 samples at
    thickness (m - S)/S/2 along n; MIP/MinIP of the valid samples, mean in double.

    /usr/bin/python3 record_reslices.py FIXTURE_FOLDER

Writes each image as little-endian float32, rows top to bottom, to FIXTURE_FOLDER/<name>.f32
and prints one C++ table row per image (name, width, height).
"""
import math
import os
import sys

import numpy

# The test volume (tests/core/volume/reslice_golden_test.cpp, goldenVolume()).
COLUMNS, ROWS, SLICES = 24, 20, 12
ORIGIN = numpy.array([-30.5, 12.25, 40.0])
ALONG_ROW = numpy.array([1.0, 0.0, 0.0])
ALONG_COLUMN = numpy.array([0.0, 0.96, -0.28])
COLUMN_SPACING, ROW_SPACING, SLICE_SPACING = 0.9, 1.1, 2.5


def voxel_value(x, y, z):
    if x < 3 and y < 4:
        return math.nan
    return float(((x - 11) ** 2 + 2 * (y - 9) ** 2 + 3 * (z - 5) ** 2) % 61) + 0.25 * x


CASES = [
    # name, plane, projection, crosshair, thickness, yaw, pitch, resolution
    ("reslice_straight", "axial", "slice", (-20.0, 25.0, 48.0), 1.0, 0.0, 0.0, 40),
    ("reslice_tilted", "coronal", "slice", (-18.0, 20.0, 52.0), 1.0, 25.0, -15.0, 40),
    ("reslice_mip", "sagittal", "mip", (-21.0, 22.0, 50.0), 9.0, -10.0, 20.0, 40),
    ("reslice_minip", "axial", "minip", (-19.0, 24.0, 49.0), 6.0, 15.0, 30.0, 40),
    ("reslice_average", "coronal", "average", (-20.0, 21.0, 51.0), 12.5, 0.0, 10.0, 40),
]

values = numpy.empty((SLICES, ROWS, COLUMNS), dtype=numpy.float32)
for z in range(SLICES):
    for y in range(ROWS):
        for x in range(COLUMNS):
            values[z, y, x] = voxel_value(x, y, z)

x_step = ALONG_ROW * COLUMN_SPACING
y_step = ALONG_COLUMN * ROW_SPACING
normal_of_slices = numpy.cross(ALONG_ROW, ALONG_COLUMN)
z_step = normal_of_slices * SLICE_SPACING
to_patient = numpy.column_stack([x_step, y_step, z_step])
to_voxel = numpy.linalg.inv(to_patient)
corners = [ORIGIN + to_patient @ numpy.array([i * (COLUMNS - 1), j * (ROWS - 1), k * (SLICES - 1)])
           for k in (0, 1) for j in (0, 1) for i in (0, 1)]
centre = (numpy.min(corners, axis=0) + numpy.max(corners, axis=0)) * 0.5
unit_slice_normal = numpy.cross(x_step, y_step) / numpy.linalg.norm(numpy.cross(x_step, y_step))
slice_step = min(numpy.linalg.norm(x_step), numpy.linalg.norm(y_step), abs(z_step @ unit_slice_normal))


def blend(a, b, t):
    if t <= 1e-7:
        return a
    if t >= 0.9999999:
        return b
    return a + t * (b - a)


def interpolate(p):
    sizes = (COLUMNS, ROWS, SLICES)
    for c, size in zip(p, sizes):
        if math.isnan(c) or c < -1e-7 or c > size - 1 + 1e-7:
            return None
    low = [int(c) for c in p]  # truncation toward zero
    frac = [c - l for c, l in zip(p, low)]
    high = [l + 1 if l < size - 1 else l for l, size in zip(low, sizes)]

    def at(x, y, z):
        return float(values[z, y, x])

    def along_x(y, z):
        return blend(at(low[0], y, z), at(high[0], y, z), frac[0])

    def along_y(z):
        return blend(along_x(low[1], z), along_x(high[1], z), frac[1])

    result = blend(along_y(low[2]), along_y(high[2]), frac[2])
    result = numpy.float32(result)
    if not numpy.isfinite(result):
        return None
    return result


def plane_axes(plane, yaw, pitch):
    psi = math.remainder(yaw, 360.0) * (math.pi / 180)
    theta = math.remainder(pitch, 360.0) * (math.pi / 180)
    rx = numpy.array([[1, 0, 0], [0, math.cos(theta), -math.sin(theta)], [0, math.sin(theta), math.cos(theta)]])
    ry = numpy.array([[math.cos(psi), 0, math.sin(psi)], [0, 1, 0], [-math.sin(psi), 0, math.cos(psi)]])
    r = ry @ rx
    e1, e2, e3 = r[:, 0], r[:, 1], r[:, 2]
    return {"axial": (e1, e2, e3), "coronal": (e1, -e3, e2), "sagittal": (e2, -e3, e1)}[plane]


def reslice(plane, projection, crosshair, thickness, yaw, pitch, resolution):
    u, v, n = plane_axes(plane, yaw, pitch)
    n = n / numpy.linalg.norm(n)
    extent_u = 2 * max(abs(u @ (c - centre)) for c in corners)
    extent_v = 2 * max(abs(v @ (c - centre)) for c in corners)
    step = max(extent_u, extent_v, 0.01) / (resolution - 1)
    width = max(min(math.ceil(extent_u / step) + 1, resolution), 1)
    height = max(min(math.ceil(extent_v / step) + 1, resolution), 1)
    crosshair = numpy.array(crosshair)
    origin = centre + n * (n @ (crosshair - centre)) - u * (step * (width - 1) * 0.5) - v * (step * (height - 1) * 0.5)
    if projection == "slice":
        offsets = [0.0]
    else:
        half = min(max(math.ceil(thickness / slice_step), 1), 64)
        offsets = [thickness * (m - half) / half * 0.5 for m in range(2 * half + 1)]
    image = numpy.full((height, width), numpy.nan, dtype=numpy.float32)
    for y in range(height):
        for x in range(width):
            point = origin + u * (x * step) + v * (y * step)
            samples = []
            for t in offsets:
                s = interpolate(to_voxel @ (point + n * t - ORIGIN))
                if s is not None:
                    samples.append(s)
            if not samples:
                continue
            if projection in ("slice", "mip"):
                image[y, x] = max(samples)
            elif projection == "minip":
                image[y, x] = min(samples)
            else:
                image[y, x] = numpy.float32(sum(float(s) for s in samples) / len(samples))
    return image


def main():
    folder = sys.argv[1]
    print(f"// centre {centre.tolist()}, slice step {slice_step}")
    for name, plane, projection, crosshair, thickness, yaw, pitch, resolution in CASES:
        image = reslice(plane, projection, crosshair, thickness, yaw, pitch, resolution)
        image.astype("<f4").tofile(os.path.join(folder, name + ".f32"))
        valid = int(numpy.count_nonzero(~numpy.isnan(image)))
        print(f'{{"{name}", {image.shape[1]}, {image.shape[0]}}},  // {valid} valid pixels')


if __name__ == "__main__":
    main()
