#!/usr/bin/python3
"""Times VTK's vtkPolyDataNormals (Debian's python3-vtk9) for the atlas mesh benchmark.

Usage: vtk_point_normals_timing.py POSITIONS INDICES REPETITIONS RESULT

POSITIONS holds little-endian float32 x, y, z per vertex, INDICES little-endian uint32,
three per triangle. The triangles are made into polygon data once; then the filter, set
to point normals only with splitting and consistency off, is updated once to warm up and
REPETITIONS times more. RESULT gets the median seconds of the timed updates.
"""
import statistics
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk, numpy_to_vtkIdTypeArray
from vtkmodules.vtkCommonCore import vtkPoints
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkPolyData
from vtkmodules.vtkFiltersCore import vtkPolyDataNormals


def main(positions_path, indices_path, repetitions, result_path):
    positions = np.fromfile(positions_path, dtype="<f4").reshape(-1, 3)
    indices = np.fromfile(indices_path, dtype="<u4").astype(np.int64)
    points = vtkPoints()
    points.SetData(numpy_to_vtk(positions, deep=False))
    triangles = vtkCellArray()
    triangles.SetData(numpy_to_vtkIdTypeArray(np.arange(0, len(indices) + 1, 3, dtype=np.int64), deep=True),
                      numpy_to_vtkIdTypeArray(indices, deep=True))
    polygons = vtkPolyData()
    polygons.SetPoints(points)
    polygons.SetPolys(triangles)

    normals = vtkPolyDataNormals()
    normals.SetInputData(polygons)
    normals.ComputePointNormalsOn()
    normals.ComputeCellNormalsOff()
    normals.SplittingOff()
    normals.ConsistencyOff()
    normals.AutoOrientNormalsOff()
    normals.Update()  # warm-up
    times = []
    for _ in range(repetitions):
        normals.Modified()
        begin = time.perf_counter()
        normals.Update()
        times.append(time.perf_counter() - begin)
    if normals.GetOutput().GetPointData().GetNormals().GetNumberOfTuples() != len(positions):
        sys.exit("vtkPolyDataNormals gave no normal per point")
    with open(result_path, "w") as result:
        result.write(f"{statistics.median(times)}\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4])
