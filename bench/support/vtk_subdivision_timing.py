#!/usr/bin/python3
"""Times VTK's vtkLinearSubdivisionFilter (Debian's python3-vtk9), one subdivision step, for
the muscle refinement benchmark.

Usage: vtk_subdivision_timing.py MESH

MESH is a mesh file of support/mesh_file.h (read by vtk_mesh_file.py); its normals become
the point normals the filter interpolates at the new points. The polygon data is made
once; the filter is updated once to warm up, then the script writes
    ready TRIANGLES_OUT POINTS_OUT
and, for each line "time" read from standard input until its input ends, updates the
filter once more and writes the seconds of that Update().
"""
import sys
import time

from vtkmodules.vtkFiltersModeling import vtkLinearSubdivisionFilter

from vtk_mesh_file import polygon_data, read_mesh


def main(mesh_path):
    mesh = read_mesh(mesh_path)
    polygons = polygon_data(*mesh)
    subdivision = vtkLinearSubdivisionFilter()
    subdivision.SetInputData(polygons)
    subdivision.SetNumberOfSubdivisions(1)
    subdivision.Update()  # warm-up
    output = subdivision.GetOutput()
    if output.GetNumberOfPolys() != 4 * polygons.GetNumberOfPolys():
        raise SystemExit("vtkLinearSubdivisionFilter did not split every triangle in four")
    print(f"ready {output.GetNumberOfPolys()} {output.GetNumberOfPoints()}", flush=True)
    for line in sys.stdin:
        if line.strip() != "time":
            raise SystemExit(f"unknown command: {line!r}")
        subdivision.Modified()
        begin = time.perf_counter()
        subdivision.Update()
        print(repr(time.perf_counter() - begin), flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
