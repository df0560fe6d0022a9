#!/usr/bin/python3
"""Draws one slice of a volume for the label check with NumPy, for the mask slice benchmark.

Usage: numpy_mask_slice_timing.py REQUEST

REQUEST is a text file:
    volume PATH COLUMNS ROWS SLICES   raw little-endian float32, x fastest
    mask PATH                         raw uint8 labels, the same order
    slice N
    label L
    ramp LOWER SPAN                   n = clip((v - LOWER) / SPAN + 0.5, 0, 1)
    monochrome1 0|1
    flipped 0|1                       rows drawn bottom-up
    centre CX CY                      the label's centre in column and row coordinates
    steps XX XY XZ YX YY YZ           the column and row steps, mm
    output SOURCE CONTOUR             where the first render writes its two RGBA images

A render, in one process, as the C++ one does it: the grey level of every voxel of the
slice (the ramp in float64, inverted for MONOCHROME1, truncated to a byte, black where
the value is not finite) into an RGBA image; the same image with the label's boundary
voxels (frame edge, or a left, right, previous-row or next-row neighbour with another
value) in (80, 245, 178); the count of the label's voxels; and the first label voxel at
the smallest squared distance in mm from the centre. The first render writes the images
and prints "ready COUNT TARGET" (TARGET -1 when there is none); then every line "time"
on standard input renders once more and prints its seconds. The process ends at the end
of its input.
"""
import sys
import time

import numpy as np

CONTOUR = np.array([80, 245, 178, 255], dtype=np.uint8)


def read_request(path):
    request = {}
    with open(path) as lines:
        for line in lines:
            words = line.split()
            if words:
                request[words[0]] = words[1:]
    columns, rows, slices = map(int, request["volume"][1:4])
    values = np.fromfile(request["volume"][0], dtype="<f4").reshape((slices, rows, columns))
    mask = np.fromfile(request["mask"][0], dtype=np.uint8).reshape((slices, rows, columns))
    steps = np.array(list(map(float, request["steps"])), dtype=np.float64).reshape((2, 3))
    return {
        "values": values,
        "mask": mask,
        "slice": int(request["slice"][0]),
        "label": int(request["label"][0]),
        "lower": float(request["ramp"][0]),
        "span": float(request["ramp"][1]),
        "monochrome1": request["monochrome1"][0] == "1",
        "flipped": request["flipped"][0] == "1",
        "centre": tuple(map(float, request["centre"])),
        "steps": steps,
        "output": request["output"],
    }


def render(r):
    values = r["values"][r["slice"]]
    labels = r["mask"][r["slice"]]
    rows, columns = values.shape

    finite = np.isfinite(values)
    n = np.clip((np.where(finite, values, 0).astype(np.float64) - r["lower"]) / r["span"] + 0.5, 0.0, 1.0)
    if r["monochrome1"]:
        n = 1.0 - n
    grey = np.where(finite, (n * 255).astype(np.uint8), np.uint8(0))

    source = np.empty((rows, columns, 4), dtype=np.uint8)
    source[..., :3] = grey[..., None]
    source[..., 3] = 255

    inside = labels == r["label"]
    interior = np.zeros_like(inside)
    interior[1:-1, 1:-1] = (inside[1:-1, 1:-1] & inside[:-2, 1:-1] & inside[2:, 1:-1] & inside[1:-1, :-2]
                            & inside[1:-1, 2:])
    contour = source.copy()
    contour[inside & ~interior] = CONTOUR

    ys, xs = np.nonzero(inside)
    count = int(ys.size)
    target = -1
    if count:
        cx, cy = r["centre"]
        offsets = np.outer(xs - cx, r["steps"][0]) + np.outer(ys - cy, r["steps"][1])
        nearest = int(np.argmin((offsets * offsets).sum(axis=1)))
        target = r["slice"] * rows * columns + int(ys[nearest]) * columns + int(xs[nearest])

    if r["flipped"]:
        source = np.ascontiguousarray(source[::-1])
        contour = np.ascontiguousarray(contour[::-1])
    return source, contour, count, target


def main(request_path):
    r = read_request(request_path)
    source, contour, count, target = render(r)
    source.tofile(r["output"][0])
    contour.tofile(r["output"][1])
    print(f"ready {count} {target}", flush=True)
    for line in sys.stdin:
        if line.split() != ["time"]:
            raise SystemExit(f"unknown command: {line!r}")
        begin = time.perf_counter()
        images = render(r)
        print(repr(time.perf_counter() - begin), flush=True)
        del images


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
