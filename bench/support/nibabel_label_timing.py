#!/usr/bin/python3
"""Writes a NIfTI-1 label mask and times nibabel loading it, for the mask file benchmark.

Usage:
    nibabel_label_timing.py write PATH COLUMNS ROWS SLICES SX SY SZ OX OY OZ
        writes a COLUMNS x ROWS x SLICES uint8 label mask (intent NIFTI_INTENT_LABEL) on
        the grid of voxel sizes SX SY SZ mm whose first voxel lies at OX OY OZ in the
        DICOM patient system (LPS), as the sform and qform in RAS: a lumbar spine of five
        vertebral bodies (labels 1 … 5), the four discs between them and the one below
        (201 … 205) and the canal behind them (100)
    nibabel_label_timing.py serve PATH COPY
        loads the file once (mmap off) into an array in its own type,
        numpy.asanyarray(nibabel.load(PATH, mmap=False).dataobj), writes that array's
        voxels in file order (i fastest) to COPY, prints "ready", and then loads it once
        more for every line "time" on standard input and prints the seconds it took; the
        process ends at the end of its input
"""
import sys
import time

import nibabel
import numpy


def spine(columns, rows, slices):
    """The labels on an index grid: bodies and discs stacked along the slices, the canal
    behind them along the rows."""
    i = numpy.arange(columns, dtype=numpy.float32)[:, None, None]
    j = numpy.arange(rows, dtype=numpy.float32)[None, :, None]
    k = numpy.arange(slices, dtype=numpy.float32)[None, None, :]
    labels = numpy.zeros((columns, rows, slices), dtype=numpy.uint8)
    cx, cy = columns / 2, rows * 0.45
    level = slices / 5.0
    for n in range(5):
        body = ((i - cx) / (columns * 0.18)) ** 2 + ((j - cy) / (rows * 0.14)) ** 2 + \
            ((k - level * (n + 0.5)) / (level * 0.38)) ** 2 <= 1
        disc = ((i - cx) / (columns * 0.17)) ** 2 + ((j - cy) / (rows * 0.13)) ** 2 + \
            ((k - level * (n + 1)) / (level * 0.09)) ** 2 <= 1
        labels[body] = n + 1
        labels[disc] = 201 + n
    canal = ((i - cx) / (columns * 0.06)) ** 2 + ((j - rows * 0.68) / (rows * 0.05)) ** 2 <= 1
    labels[numpy.broadcast_to(canal, labels.shape) & (labels == 0)] = 100
    return labels


def write(path, columns, rows, slices, sx, sy, sz, ox, oy, oz):
    columns, rows, slices = int(columns), int(rows), int(slices)
    affine = numpy.diag([-float(sx), -float(sy), float(sz), 1.0])
    affine[:3, 3] = [-float(ox), -float(oy), float(oz)]
    header = nibabel.Nifti1Header()
    header.set_intent("label")
    image = nibabel.Nifti1Image(spine(columns, rows, slices), affine, header)
    image.set_data_dtype(numpy.uint8)
    image.header.set_xyzt_units("mm")
    image.set_sform(affine, code=1)
    image.set_qform(affine, code=1)
    image.to_filename(path)


def load(path):
    return numpy.asanyarray(nibabel.load(path, mmap=False).dataobj)


def serve(path, copy):
    load(path).ravel(order="F").tofile(copy)
    print("ready", flush=True)
    for line in sys.stdin:
        if line.split() != ["time"]:
            raise SystemExit(f"unknown command: {line!r}")
        begin = time.perf_counter()
        array = load(path)
        print(repr(time.perf_counter() - begin), flush=True)
        del array


if __name__ == "__main__":
    commands = {"write": write, "serve": serve}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        raise SystemExit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
