#!/usr/bin/python3
"""Writes a NIfTI-1 test volume and times nibabel loading it, for the NIfTI benchmark.

Usage:
    nibabel_load_timing.py write PATH SIZE ENDIAN
        writes a SIZE^3 float32 volume (ENDIAN "<" or ">") with a scanner sform, in
        millimetres, voxel value sin(n / 1000) * 1000 for voxel n in file order
    nibabel_load_timing.py serve
        prints "ready"; then every line "time PATH" on standard input loads that file
        once, reading it whole (mmap off) into a float32 array
        (nibabel.load(...).get_fdata(dtype=float32)), the first time of each file after
        a warm-up, and prints its seconds. The process ends at the end of its input.
"""
import sys
import time

import nibabel
import numpy


def write(path, size, endian):
    size = int(size)
    values = (numpy.sin(numpy.arange(size ** 3, dtype=numpy.float64) / 1000) * 1000).astype(numpy.float32)
    data = values.reshape((size, size, size), order="F")
    affine = numpy.diag([-0.5, -0.5, 0.6, 1.0])
    affine[:3, 3] = [64, 64, -76.8]
    image = nibabel.Nifti1Image(data, affine, nibabel.Nifti1Header(endianness=endian))
    image.set_data_dtype(numpy.float32)
    image.header.set_xyzt_units("mm")
    image.set_sform(affine, code=1)
    image.set_qform(affine, code=1)
    image.to_filename(path)


def load(path):
    return nibabel.load(path, mmap=False).get_fdata(dtype=numpy.float32)


def serve():
    warmed = set()
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split(maxsplit=1)
        if len(words) != 2 or words[0] != "time":
            raise SystemExit(f"unknown command: {line!r}")
        path = words[1].rstrip("\n")
        if path not in warmed:
            load(path)
            warmed.add(path)
        start = time.perf_counter()
        array = load(path)
        seconds = time.perf_counter() - start
        del array
        print(repr(seconds), flush=True)


if __name__ == "__main__":
    {"write": write, "serve": serve}[sys.argv[1]](*sys.argv[2:])
