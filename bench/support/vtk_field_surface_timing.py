#!/usr/bin/python3
"""Times VTK's iso-surface filters (Debian's python3-vtk9) for the field surface benchmark.

Usage: vtk_field_surface_timing.py REQUEST RESULT

REQUEST is a text file:
    volume PATH COLUMNS ROWS SLICES     raw little-endian float32, x fastest
    labels PATH                         raw uint8 labels of the same voxels
    repetitions N
    threads N                           0: VTK's default (one per processor)
    case KIND LEVEL SX SY SZ TX TY TZ NX NY NZ   (one line per case)
A case resamples the volume on the grid of NX × NY × NZ points at voxel S + T·(i, j, k)
(vtkImageReslice: trilinear for KIND "iso", nearest for KIND "labels") and extracts
the surface of that grid: vtkFlyingEdges3D at LEVEL with normals for "iso",
vtkDiscreteFlyingEdges3D of label LEVEL for "labels". Each step is run once to warm up,
then N times; RESULT gets one line per case, "THREADS RESAMPLE_SECONDS EXTRACT_SECONDS
TRIANGLES" (medians of the timed Update() calls).
"""
import statistics
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk
from vtkmodules.vtkCommonCore import vtkMultiThreader, vtkSMPTools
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


def median_update(algorithm, repetitions):
    algorithm.Update()  # warm-up
    times = []
    for _ in range(repetitions):
        algorithm.Modified()
        begin = time.perf_counter()
        algorithm.Update()
        times.append(time.perf_counter() - begin)
    return statistics.median(times)


def main(request_path, result_path):
    cases = []
    repetitions = 9
    threads = 0
    keep = []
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
            elif words[0] == "repetitions":
                repetitions = int(words[1])
            elif words[0] == "threads":
                threads = int(words[1])
            elif words[0] == "case":
                counts = list(map(int, words[9:12]))
                cases.append((words[1], float(words[2]), list(map(float, words[3:6])),
                              list(map(float, words[6:9])), counts))
    used = threads if threads > 0 else vtkMultiThreader.GetGlobalDefaultNumberOfThreads()
    vtkSMPTools.Initialize(used)
    results = []
    for kind, level, start, step, counts in cases:
        reslice = vtkImageReslice()
        reslice.SetInputData(labels if kind == "labels" else volume)
        if kind == "labels":
            reslice.SetInterpolationModeToNearestNeighbor()
        else:
            reslice.SetInterpolationModeToLinear()
        reslice.SetOutputOrigin(*start)
        reslice.SetOutputSpacing(*step)
        reslice.SetOutputExtent(0, counts[0] - 1, 0, counts[1] - 1, 0, counts[2] - 1)
        reslice.SetEnableSMP(False)
        reslice.SetNumberOfThreads(used)
        resample = median_update(reslice, repetitions)
        grid = vtkImageData()
        grid.DeepCopy(reslice.GetOutput())
        if kind == "labels":
            surface = vtkDiscreteFlyingEdges3D()
            surface.SetValue(0, level)
            surface.ComputeNormalsOn()
        else:
            surface = vtkFlyingEdges3D()
            surface.SetValue(0, level)
            surface.ComputeNormalsOn()
        surface.ComputeScalarsOff()
        surface.SetInputData(grid)
        extract = median_update(surface, repetitions)
        triangles = surface.GetOutput().GetNumberOfPolys()
        results.append(f"{used} {resample!r} {extract!r} {triangles}\n")
    with open(result_path, "w") as result:
        result.writelines(results)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
