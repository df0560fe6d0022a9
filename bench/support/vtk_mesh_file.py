"""The triangle meshes the benchmarks write for VTK (support/mesh_file.h), as polygon data.

A file holds uint32 vertex count n, uint32 index count m, then 3n float32 positions, 3n
float32 normals and m uint32 indices, little-endian.
"""
import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk, numpy_to_vtkIdTypeArray
from vtkmodules.vtkCommonCore import vtkPoints
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkPolyData


def read_mesh(path):
    """The positions (n × 3), normals (n × 3) and indices (m) of a mesh file."""
    with open(path, "rb") as data:
        n, m = np.frombuffer(data.read(8), dtype="<u4")
        positions = np.frombuffer(data.read(12 * int(n)), dtype="<f4").reshape(-1, 3)
        normals = np.frombuffer(data.read(12 * int(n)), dtype="<f4").reshape(-1, 3)
        indices = np.frombuffer(data.read(4 * int(m)), dtype="<u4")
    return positions, normals, indices


def polygon_data(positions, normals, indices):
    """Polygon data of the triangles with the normals as point normals. The arrays must
    outlive it (positions and normals are not copied)."""
    points = vtkPoints()
    points.SetData(numpy_to_vtk(positions, deep=False))
    triangles = vtkCellArray()
    offsets = np.arange(0, len(indices) + 1, 3, dtype=np.int64)
    triangles.SetData(numpy_to_vtkIdTypeArray(offsets, deep=True),
                      numpy_to_vtkIdTypeArray(indices.astype(np.int64), deep=True))
    polygons = vtkPolyData()
    polygons.SetPoints(points)
    polygons.SetPolys(triangles)
    polygons.GetPointData().SetNormals(numpy_to_vtk(normals, deep=False))
    return polygons
