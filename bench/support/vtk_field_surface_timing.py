#!/usr/bin/python3
"""Times VTK's iso-surface filters (Debian's python3-vtk9) for the field surface benchmark.

Usage: vtk_field_surface_timing.py REQUEST

REQUEST is a text file:
    volume PATH COLUMNS ROWS SLICES     raw little-endian float32, x fastest
    labels PATH                         raw uint8 labels of the same voxels
    case KIND LEVEL SX SY SZ TX TY TZ NX NY NZ   (one line per case)
A case resamples the volume on the grid of NX × NY × NZ points at voxel S + T·(i, j, k)
(vtkImageReslice: trilinear for KIND "iso", nearest for KIND "labels") and extracts
the surface of that grid: vtkFlyingEdges3D at LEVEL with normals for "iso",
vtkDiscreteFlyingEdges3D of label LEVEL for "labels".

The filters of every case are made once and run once on one thread and once on every
processor the process may use (its CPU affinity) to warm up; then "ready THREADS" is
printed, THREADS being that processor count. Every line "time I T" on standard input
then runs case I once more on T threads and prints "RESAMPLE_SECONDS EXTRACT_SECONDS
TRIANGLES" (the seconds of the two Update() calls), so that the caller can time VTK
and its own code in turn, repetition by repetition. The process ends at the end of its
input.
"""
import os
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk
from vtkmodules.vtkCommonCore import vtkSMPTools
from vtkmodules.vtkCommonDataModel import vtkImageData
from vtkmodules.vtkFiltersCore import vtkFlyingEdges3D
from vtkmodules.vtkFiltersGeneral import vtkDiscreteFlyingEdges3D
from vtkmodules.vtkImagingCore import vtkImageReslice


def image(voxels, columns, rows, slices):
    data = vtkImageData()
    data.SetDimensions(columns, rows, slices)
    data.SetSpacing(1, 1, 1)
    data.SetOrigin(0, 0, 0)
    data.GetPointData().SetScalars(numpy_to_vtk(voxels, deep=False))
    return data


class Pipeline:
    """The resampling and the surface filter of one case; the surface filter reads a copy
    of the resampled grid, so that each step is timed on its own."""

    def __init__(self, kind, level, start, step, counts, volume, labels):
        self.reslice = vtkImageReslice()
        self.reslice.SetInputData(labels if kind == "labels" else volume)
        if kind == "labels":
            self.reslice.SetInterpolationModeToNearestNeighbor()
        else:
            self.reslice.SetInterpolationModeToLinear()
        self.reslice.SetOutputOrigin(*start)
        self.reslice.SetOutputSpacing(*step)
        self.reslice.SetOutputExtent(0, counts[0] - 1, 0, counts[1] - 1, 0, counts[2] - 1)
        self.reslice.SetEnableSMP(False)
        self.grid = vtkImageData()
        self.surface = vtkDiscreteFlyingEdges3D() if kind == "labels" else vtkFlyingEdges3D()
        self.surface.SetValue(0, level)
        self.surface.ComputeNormalsOn()
        self.surface.ComputeScalarsOff()
        self.surface.SetInputData(self.grid)

    def run(self, threads):
        vtkSMPTools.Initialize(threads)
        self.reslice.SetNumberOfThreads(threads)
        self.reslice.Modified()
        begin = time.perf_counter()
        self.reslice.Update()
        resample = time.perf_counter() - begin
        self.grid.DeepCopy(self.reslice.GetOutput())
        self.surface.Modified()
        begin = time.perf_counter()
        self.surface.Update()
        extract = time.perf_counter() - begin
        return resample, extract, self.surface.GetOutput().GetNumberOfPolys()


def main(request_path):
    keep = []
    cases = []
    with open(request_path) as request:
        for line in request:
            words = line.split()
            if not words:
                continue
            if words[0] == "volume":
                dimensions = list(map(int, words[2:5]))
                voxels = np.fromfile(words[1], dtype="<f4")
                keep.append(voxels)
                volume = image(voxels, *dimensions)
            elif words[0] == "labels":
                labels_array = np.fromfile(words[1], dtype=np.uint8)
                keep.append(labels_array)
                labels = image(labels_array, *dimensions)
            elif words[0] == "case":
                counts = list(map(int, words[9:12]))
                cases.append((words[1], float(words[2]), list(map(float, words[3:6])),
                              list(map(float, words[6:9])), counts))
    usable = len(os.sched_getaffinity(0))
    pipelines = [Pipeline(*case, volume, labels) for case in cases]
    for pipeline in pipelines:
        for threads in sorted({1, usable}):
            pipeline.run(threads)
    print(f"ready {usable}", flush=True)
    for line in sys.stdin:
        words = line.split()
        if len(words) != 3 or words[0] != "time":
            raise SystemExit(f"unknown command: {line!r}")
        resample, extract, triangles = pipelines[int(words[1])].run(int(words[2]))
        print(f"{resample!r} {extract!r} {triangles}", flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
