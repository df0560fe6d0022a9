#!/usr/bin/python3
"""Cuts and scales slices of a volume with NumPy, for the slice panel benchmark.

Usage: numpy_volume_slice_timing.py COLUMNS ROWS SLICES LOWER UPPER

The volume is made here as the benchmark makes it: float32 voxels (i, j, k) holding
(7 i + 13 j + 29 k) mod 1000, i fastest. A slice across axis 0, 1 or 2 at an index is the
plane of the two other axes, the lower one along the columns, rows from the top down
(the higher axis reversed); its grey level is (v - LOWER) / max(UPPER - LOWER, 1e-5) * 255
in float32, clipped to 0...255 and truncated to uint8, 0 where it is not a number.

Prints "ready" once the volume is made; then every line "time AXIS INDEX" on standard
input cuts that slice once and prints its seconds and the sum of its bytes. The process
ends at the end of its input.
"""
import sys
import time

import numpy as np


def make_volume(columns, rows, slices):
    i = (np.arange(columns, dtype=np.int32) * 7)[None, None, :]
    j = (np.arange(rows, dtype=np.int32) * 13)[None, :, None]
    k = (np.arange(slices, dtype=np.int32) * 29)[:, None, None]
    values = np.empty((slices, rows, columns), dtype=np.float32)
    for z in range(slices):
        values[z] = ((i[0] + j[0] + k[z]) % 1000).astype(np.float32)
    return values


def cut(values, axis, index, lower, span):
    if axis == 0:
        plane = values[:, :, index]
    elif axis == 1:
        plane = values[:, index, :]
    else:
        plane = values[index]
    grey = (plane - lower) / span * np.float32(255)
    grey = np.where(np.isnan(grey), np.float32(0), np.clip(grey, np.float32(0), np.float32(255)))
    return np.ascontiguousarray(grey.astype(np.uint8)[::-1])


def main(arguments):
    columns, rows, slices = map(int, arguments[:3])
    lower, upper = np.float32(arguments[3]), np.float32(arguments[4])
    span = np.float32(max(upper - lower, np.float32(1e-5)))
    values = make_volume(columns, rows, slices)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if len(words) != 3 or words[0] != "time":
            raise SystemExit(f"unknown command: {line!r}")
        axis, index = int(words[1]), int(words[2])
        begin = time.perf_counter()
        picture = cut(values, axis, index, lower, span)
        seconds = time.perf_counter() - begin
        print(repr(seconds), int(picture.sum(dtype=np.int64)), flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
